#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace isdnsim {

// One thing that happened in the exchange. `json` is the complete line as the log file has
// it; the other fields repeat what tests most often look for, so they need not parse JSON.
struct Event {
    uint64_t sequence = 0;
    int64_t timeUs = 0; // wall clock, microseconds since 1970
    // "frame-in", "frame-out", "application", "listen", "call", "state", "info", "dtmf",
    // "data", "connection", "control"
    std::string kind;
    std::string command; // CAPI message name of frames ("CONNECT_IND")
    uint16_t applId = 0;
    uint32_t callId = 0;
    std::string state; // new call state of "state" events
    uint32_t value = 0; // Info, Reason, cause or byte count, as the kind has it
    std::string json;
};

// The event log of a simulator: every event gets a sequence number and a microsecond time
// stamp, is written as one JSON line to the log file when one is open, and is kept in memory
// (the newest `capacity` events) for status queries and for tests that wait for something.
// Safe to use from any thread.
class EventLog {
public:
    explicit EventLog(size_t capacity = 50000);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Appends to `path` from now on (created with mode 0600 when it does not exist).
    bool openFile(const std::string& path, std::string& error);

    // Records an event. `members` are further JSON members ("\"a\":1,\"b\":2") that follow
    // the time stamp and the kind in the line; it may be empty.
    void record(Event event, const std::string& members);

    // The sequence number the next event will get: remember it before an action, then wait
    // for what the action causes.
    uint64_t nextSequence() const;

    std::vector<Event> since(uint64_t sequence) const;

    // The first event at or after `sequence` that `match` accepts, waiting up to `timeout`
    // for it to happen.
    std::optional<Event> waitFor(uint64_t sequence, const std::function<bool(const Event&)>& match,
        std::chrono::milliseconds timeout) const;

    void clear();

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Event> m_events;
    size_t m_capacity;
    uint64_t m_nextSequence = 1;
    std::FILE* m_file = nullptr;
};

} // namespace isdnsim

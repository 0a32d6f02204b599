#pragma once

#include "notelib/crcomlink.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace notelib {

class LinkPacer;
class NoteTrace;

// The state of the data link as the host reports it (connected, the calling number it came
// from; the reason it went down is only traced), and the raw sending and fetching of one data block. The host
// reports from its own thread while the link's thread reads, so the state is only touched
// under the lock (the "busy flag" of the link).
class CRComInterface {
public:
    // The connect parameter keeps at most this many characters.
    static constexpr std::size_t MaxParameter = 127;

    CRComInterface(NoteTrace& trace, LinkPacer& pacer)
        : m_trace(trace)
        , m_pacer(pacer)
        , m_link(trace)
    {
    }

    CRComLink& link() { return m_link; }

    // --- the host's reports ---
    void connectInd(std::string_view parameter);
    void disconnectInd(uint16_t reason);
    // Data arrived or went out: only traced; the data itself is fetched by Get.
    void dataInd(const char* what);

    bool connected() const;
    std::string connectParameter() const;

    // One block to the host; 0, or CallFailed when the host refuses it.
    uint16_t Send(std::span<const uint8_t> block);
    // Fetches one block into `buffer`, trying `tries` times with a pause of 100 ms after each
    // empty fetch while the link is up. 0 with `length` the block's length (0 when none came),
    // NotConnected when the link is down (or the thread is to end), CallFailed when the host
    // fails.
    uint16_t Get(std::span<uint8_t> buffer, uint32_t& length, int tries);

private:
    NoteTrace& m_trace;
    LinkPacer& m_pacer;
    CRComLink m_link;

    mutable std::mutex m_busy;
    bool m_connected = false;
    std::string m_parameter;
};

} // namespace notelib

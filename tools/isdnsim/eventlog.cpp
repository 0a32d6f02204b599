/*
 * Keeps an append-only record of simulator events. Each event gets a sequence number and a time
 * stamp, becomes one JSON line, goes to an optional log file, and is kept in a bounded in-memory
 * queue. `since` and `waitFor` read that queue. One mutex guards the queue, the counter and the
 * file, and a condition variable wakes waiters after each `record`.
 */
#include "eventlog.h"

#include "jsonwriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace isdnsim {

// A capacity of 0 becomes 1, so the newest event is always kept in memory.
EventLog::EventLog(size_t capacity)
    : m_capacity(capacity == 0 ? 1 : capacity)
{
}

EventLog::~EventLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool EventLog::openFile(const std::string& path, std::string& error)
{
    // O_APPEND keeps the earlier lines of an existing file, O_NOFOLLOW refuses a final symbolic
    // link, and mode 0600 applies only when the file is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open log file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        error = "cannot open log file " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // A later successful call switches to the new file and closes the old one; a failed call
    // leaves the current file in use.
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = file;
    return true;
}

void EventLog::record(Event event, const std::string& members)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    event.timeUs = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    JsonWriter head;
    head.beginObject().field("t", event.timeUs).field("event", event.kind);
    std::string line = head.text();
    if (!members.empty()) {
        line += ',';
        line += members;
    }
    line += '}';
    event.json = std::move(line);

    // The sequence is taken under the same lock as the file write and the deque append, so file
    // lines and kept events appear in sequence order.
    std::lock_guard lock(m_mutex);
    event.sequence = m_nextSequence++;
    if (m_file) {
        std::fputs(event.json.c_str(), m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }
    m_events.push_back(std::move(event));
    while (m_events.size() > m_capacity)
        m_events.pop_front();
    m_changed.notify_all();
}

uint64_t EventLog::nextSequence() const
{
    std::lock_guard lock(m_mutex);
    return m_nextSequence;
}

std::vector<Event> EventLog::since(uint64_t sequence) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Event> out;
    for (const auto& event : m_events) {
        if (event.sequence >= sequence)
            out.push_back(event);
    }
    return out;
}

std::optional<Event> EventLog::waitFor(uint64_t sequence, const std::function<bool(const Event&)>& match,
    std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    uint64_t next = sequence;
    for (;;) {
        for (const auto& event : m_events) {
            if (event.sequence < next)
                continue;
            if (match(event))
                return event;
        }
        // Later passes skip events already checked, and the wait ends empty only when the deadline
        // passed with no new event recorded.
        next = m_nextSequence;
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_nextSequence == next)
            return std::nullopt;
    }
}

void EventLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

} // namespace isdnsim

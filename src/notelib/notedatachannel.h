#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace notelib {

// The host's side of the note library's transport, shared between the host's thread and the
// library's worker thread. Blocks that arrive on the connection wait in a locked queue until the
// worker fetches them; blocks the worker sends wait in a second locked queue, and `wake` tells
// the host's thread to take them to the connection, which only that thread may touch.
//
// Both queues are bounded: a peer that floods the line loses blocks instead of filling the
// memory, and the worker's send fails while the host has not caught up.
class NoteDataChannel {
public:
    static constexpr std::size_t MaxBlocks = 64;
    // The largest block a data connection delivers.
    static constexpr std::size_t MaxBlock = 2048;

    // `wake` is called on the worker thread and must be safe there.
    explicit NoteDataChannel(std::function<void()> wake)
        : m_wake(std::move(wake))
    {
    }

    // --- the host's thread ---
    // False when the block was dropped (too long, or too many wait).
    bool received(std::span<const uint8_t> block);
    // Forgets everything waiting, in both directions.
    void clear();
    std::vector<std::vector<uint8_t>> takeSends();

    // --- the worker thread (the library's lpfnGetData and lpfnSendData) ---
    // On entry `length` holds the capacity of `buffer`. A block that does not fit is dropped
    // and refused (0), so no peer makes the host write past the buffer.
    int32_t fetch(uint8_t* buffer, uint32_t& length);
    int32_t send(const uint8_t* data, uint32_t length);

private:
    std::function<void()> m_wake;
    std::mutex m_mutex;
    std::deque<std::vector<uint8_t>> m_received;
    std::deque<std::vector<uint8_t>> m_sends;
};

} // namespace notelib

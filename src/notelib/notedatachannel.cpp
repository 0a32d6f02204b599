/*
 * Two bounded queues under one mutex carry blocks between the host's thread and the worker.
 * received() fills the inbound queue that fetch() drains; send() fills the outbound one, which the
 * host empties with takeSends() after wake.
 */
#include "notelib/notedatachannel.h"

#include <cstring>

namespace notelib {

bool NoteDataChannel::received(std::span<const uint8_t> block)
{
    const std::lock_guard lock(m_mutex);
    // An empty block carries nothing; to the library it would look like no block at all.
    if (block.empty() || block.size() > MaxBlock || m_received.size() >= MaxBlocks)
        return false;
    m_received.emplace_back(block.begin(), block.end());
    return true;
}

void NoteDataChannel::clear()
{
    const std::lock_guard lock(m_mutex);
    m_received.clear();
    m_sends.clear();
}

std::vector<std::vector<uint8_t>> NoteDataChannel::takeSends()
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::vector<uint8_t>> sends(
        std::make_move_iterator(m_sends.begin()), std::make_move_iterator(m_sends.end()));
    m_sends.clear();
    return sends;
}

int32_t NoteDataChannel::fetch(uint8_t* buffer, uint32_t& length)
{
    const std::lock_guard lock(m_mutex);
    const uint32_t capacity = length;
    length = 0;
    // An empty queue is not a failure: it answers 1 with length 0.
    if (m_received.empty())
        return 1;
    std::vector<uint8_t> block = std::move(m_received.front());
    m_received.pop_front();
    // The block is popped before the size check, so an oversized block is lost rather than offered
    // again on every fetch.
    if (block.size() > capacity || buffer == nullptr)
        return 0;
    std::memcpy(buffer, block.data(), block.size());
    length = static_cast<uint32_t>(block.size());
    return 1;
}

int32_t NoteDataChannel::send(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length == 0 || length > MaxBlock)
        return 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_sends.size() >= MaxBlocks)
            return 0;
        m_sends.emplace_back(data, data + length);
    }
    // Called after the lock is released, so the host may take the sends from within wake without
    // blocking on this non-recursive mutex.
    m_wake();
    return 1;
}

} // namespace notelib

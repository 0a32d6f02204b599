/*
 * Stores byte blocks in a deque: append cuts input into blockSize pieces, and pop hands them out
 * front first.
 */
#include "capi/dataqueue.h"

#include <algorithm>
#include <cstring>

namespace capi {

void DataQueue::append(std::span<const uint8_t> data, int32_t key)
{
    // With blockSize 512, appending 1300 bytes yields blocks of 512, 512 and 276; an empty span
    // adds nothing.
    const size_t block = m_blockSize == kNoSplit || m_blockSize == 0 ? data.size() : m_blockSize;
    while (!data.empty()) {
        const size_t length = std::min(block, data.size());
        m_nodes.push_back(
            { key, std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length)) });
        data = data.subspan(length);
    }
}

size_t DataQueue::pop(std::span<uint8_t> out)
{
    if (m_nodes.empty())
        return 0;
    auto& front = m_nodes.front().data;
    const size_t length = std::min(front.size(), out.size());
    if (length > 0)
        std::memcpy(out.data(), front.data(), length);
    // A partial copy trims the consumed bytes, so the next pop continues there; an empty out
    // copies 0 and keeps the block.
    if (length == front.size())
        m_nodes.pop_front();
    else
        front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(length));
    return length;
}

size_t DataQueue::totalLength() const
{
    size_t total = 0;
    for (const auto& node : m_nodes)
        total += node.data.size();
    return total;
}

std::vector<size_t> DataQueue::blockLengths() const
{
    std::vector<size_t> lengths;
    for (const auto& node : m_nodes)
        lengths.push_back(node.data.size());
    return lengths;
}

} // namespace capi

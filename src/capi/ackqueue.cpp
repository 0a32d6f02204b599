/*
 * Keeps the buffers of sent blocks alive until they are confirmed: add appends in send order, and
 * release erases the first node with that handle, freeing its buffer.
 */
#include "capi/ackqueue.h"

#include <algorithm>

namespace capi {

void AckQueue::add(uint16_t handle, std::unique_ptr<uint8_t[]> buffer)
{
    m_nodes.push_back({ handle, std::move(buffer) });
}

bool AckQueue::release(uint16_t handle)
{
    auto it = std::find_if(
        m_nodes.begin(), m_nodes.end(), [handle](const Node& node) { return node.handle == handle; });
    if (it == m_nodes.end())
        return false;
    m_nodes.erase(it);
    return true;
}

} // namespace capi

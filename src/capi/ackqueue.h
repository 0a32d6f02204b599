#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

namespace capi {

// The DATA_B3_REQ blocks handed to the driver and not yet confirmed, keyed by their data
// handle. The queue owns each block's buffer until its DATA_B3_CONF: the driver may read it
// until then, so it must stay untouched and alive.
class AckQueue {
public:
    void add(uint16_t handle, std::unique_ptr<uint8_t[]> buffer);
    // Frees the buffer of the first block with `handle`; false when no block has it.
    bool release(uint16_t handle);
    void clear() { m_nodes.clear(); }
    size_t size() const { return m_nodes.size(); }
    bool empty() const { return m_nodes.empty(); }

private:
    struct Node {
        uint16_t handle;
        std::unique_ptr<uint8_t[]> buffer;
    };
    std::deque<Node> m_nodes;
};

} // namespace capi

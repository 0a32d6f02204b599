#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace capi {

// A queue of byte blocks for the B channel (the send and receive queues of a stream link).
// Appended data is split into blocks of at most blockSize bytes, so that each block fits
// one DATA_B3_REQ; every block carries a key (-1 for stream data).
class DataQueue {
public:
    // A block size of 0xFFFF means that appended data is never split.
    static constexpr uint16_t kNoSplit = 0xFFFF;
    static constexpr int32_t kStreamKey = -1;

    explicit DataQueue(uint16_t blockSize = kNoSplit)
        : m_blockSize(blockSize)
    {
    }

    void append(std::span<const uint8_t> data, int32_t key = kStreamKey);

    // Copies the first block into `out` and removes it; returns the number of bytes copied.
    // A block larger than `out` gives what fits and keeps the rest at the front.
    size_t pop(std::span<uint8_t> out);

    void clear() { m_nodes.clear(); }
    bool empty() const { return m_nodes.empty(); }
    size_t nodeCount() const { return m_nodes.size(); }
    size_t totalLength() const;
    uint16_t blockSize() const { return m_blockSize; }
    // The length of each block, front first.
    std::vector<size_t> blockLengths() const;

private:
    struct Node {
        int32_t key;
        std::vector<uint8_t> data;
    };

    uint16_t m_blockSize;
    std::deque<Node> m_nodes;
};

} // namespace capi

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace isdnsim {

// Builds little-endian byte layouts: CAPI messages, control replies, WAVE headers.
class ByteWriter {
public:
    ByteWriter& u8(uint8_t value);
    ByteWriter& u16(uint16_t value);
    ByteWriter& u32(uint32_t value);
    ByteWriter& u64(uint64_t value);
    ByteWriter& bytes(std::span<const uint8_t> data);
    ByteWriter& text(std::string_view data);
    // A CAPI 2.0 struct: a length byte, or 0xFF and a 16-bit length for 255 bytes and more.
    ByteWriter& structure(std::span<const uint8_t> content);
    ByteWriter& emptyStructure() { return u8(0); }

    void patchU16(size_t offset, uint16_t value);
    void patchU32(size_t offset, uint32_t value);

    size_t size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& data() const { return m_bytes; }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace isdnsim

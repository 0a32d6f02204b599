#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace capitest {

// Little-endian pieces for hand-written messages.
inline std::vector<uint8_t> le16(uint16_t v)
{
    return { static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8) };
}
inline std::vector<uint8_t> le32(uint32_t v)
{
    return { static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
        static_cast<uint8_t>(v >> 24) };
}
inline std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A message in CAPI 2.0 numbering as the driver delivers it: the 8-byte header with the
// right length, then the parameters.
inline std::vector<uint8_t> wireMessage(uint8_t command, uint8_t subcommand, uint16_t number,
    const std::vector<uint8_t>& parameters, uint16_t applId = 1)
{
    return cat({ le16(static_cast<uint16_t>(8 + parameters.size())), le16(applId), { command, subcommand },
        le16(number), parameters });
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace capitest

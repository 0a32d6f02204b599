#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace isdnsim {

// The control socket's protocol between `isdnsim VERB ...` and `isdnsim serve`: a request is
// the verb and its arguments, a reply a status and the text to print.
//
//   request: u32 body length, then u32 count, then count times (u32 length, bytes)
//   reply:   u8 status (0 done, 1 refused), u32 length, text
//
// Integers are little-endian. A request body is at most MaximumRequest bytes.
class ControlChannel {
public:
    static constexpr size_t MaximumRequest = 65536;

    static std::vector<uint8_t> encodeRequest(const std::vector<std::string>& arguments);
    static std::vector<uint8_t> encodeReply(bool ok, const std::string& text);

    enum class Decode { NeedMore, Done, Error };
    // Decodes the request at the start of `buffer`; on Done `consumed` is its size.
    static Decode decodeRequest(
        std::span<const uint8_t> buffer, std::vector<std::string>& arguments, size_t& consumed);

    // Client side: connects to the socket at `path` (which must belong to the current user),
    // sends the request and waits for the reply.
    static bool call(const std::string& path, const std::vector<std::string>& arguments, bool& ok,
        std::string& text, std::string& error);
};

} // namespace isdnsim

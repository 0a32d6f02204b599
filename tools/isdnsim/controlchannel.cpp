/*
 * Implements the control protocol: the encoders for both sides, the server's incremental request
 * decoder and the client's blocking call. A request body is built first so that its size can be
 * written in front of it. decodeRequest is fed whatever bytes have arrived and reports NeedMore
 * until a whole request is present. call opens a new stream socket for each request, writes the
 * request, reads the 5-byte reply head and then reads the text.
 */
#include "controlchannel.h"

#include "bytereader.h"
#include "bytewriter.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace isdnsim {

std::vector<uint8_t> ControlChannel::encodeRequest(const std::vector<std::string>& arguments)
{
    ByteWriter body;
    body.u32(static_cast<uint32_t>(arguments.size()));
    for (const auto& argument : arguments)
        body.u32(static_cast<uint32_t>(argument.size())).text(argument);
    ByteWriter request;
    // Example: {"status"} gives a 14-byte body (count 1, size 6, then the six letters), so the
    // request is 0E 00 00 00 followed by those 14 bytes.
    request.u32(static_cast<uint32_t>(body.size())).bytes(body.data());
    return request.take();
}

std::vector<uint8_t> ControlChannel::encodeReply(bool ok, const std::string& text)
{
    ByteWriter reply;
    reply.u8(ok ? 0 : 1).u32(static_cast<uint32_t>(text.size())).text(text);
    return reply.take();
}

ControlChannel::Decode ControlChannel::decodeRequest(
    std::span<const uint8_t> buffer, std::vector<std::string>& arguments, size_t& consumed)
{
    ByteReader reader(buffer);
    uint32_t length = 0;
    if (!reader.u32(length))
        return Decode::NeedMore;
    // A declared length over the limit is refused at once, rather than waiting for a body that
    // large.
    if (length > MaximumRequest)
        return Decode::Error;
    std::span<const uint8_t> body;
    if (!reader.bytes(length, body))
        return Decode::NeedMore;
    ByteReader fields(body);
    uint32_t count = 0;
    fields.u32(count);
    // arguments is cleared only once a whole body is present, and an Error return may leave it
    // partly filled.
    arguments.clear();
    for (uint32_t i = 0; i < count && !fields.failed(); ++i) {
        uint32_t size = 0;
        std::span<const uint8_t> text;
        fields.u32(size);
        if (fields.bytes(size, text))
            arguments.emplace_back(text.begin(), text.end());
    }
    // Every declared argument must fit, and the body must be used up exactly. A count larger than
    // the number of arguments present therefore fails.
    if (fields.failed() || !fields.atEnd())
        return Decode::Error;
    consumed = 4 + length;
    return Decode::Done;
}

namespace {

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(sent));
    }
    return true;
}

bool readExactly(int fd, uint8_t* out, size_t count)
{
    while (count > 0) {
        const ssize_t got = ::recv(fd, out, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed the connection before count bytes arrived.
        if (got <= 0)
            return false;
        out += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

bool ControlChannel::call(const std::string& path, const std::vector<std::string>& arguments, bool& ok,
    std::string& text, std::string& error)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) {
        error = "no isdnsim serves at " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    // The client connects only to a socket owned by the calling user.
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
        error = path + " is not a control socket of yours";
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        error = "control socket path is too long: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = "cannot reach isdnsim at " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    const auto request = encodeRequest(arguments);
    uint8_t head[5];
    // head holds the status byte and the four little-endian bytes of the text length.
    if (!writeAll(fd, request) || !readExactly(fd, head, sizeof head)) {
        error = "isdnsim at " + path + " did not answer";
        ::close(fd);
        return false;
    }
    const size_t length = static_cast<size_t>(head[1]) | (static_cast<size_t>(head[2]) << 8)
        | (static_cast<size_t>(head[3]) << 16) | (static_cast<size_t>(head[4]) << 24);
    if (length > 64u * 1024 * 1024) {
        error = "isdnsim sent an oversized reply";
        ::close(fd);
        return false;
    }
    std::string reply(length, '\0');
    if (length > 0 && !readExactly(fd, reinterpret_cast<uint8_t*>(reply.data()), length)) {
        error = "isdnsim at " + path + " broke off its reply";
        ::close(fd);
        return false;
    }
    ::close(fd);
    // A refused request still returns true: ok carries the status, and text carries the reply.
    ok = head[0] == 0;
    text = std::move(reply);
    return true;
}

} // namespace isdnsim

#pragma once

#include "notelib/crocallbacks.h"
#include "notelib/linkpacer.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace notelibtest {

using Bytes = std::vector<uint8_t>;

// The host's transport in memory, for a link driven on the test's own thread: blocks waiting
// for the library, the blocks it sent, and a peer that acknowledges every frame it is sent
// (unless told otherwise). The callbacks are plain C functions, so one transport at a time.
class MemoryTransport {
public:
    MemoryTransport() { s_current = this; }
    ~MemoryTransport() { s_current = nullptr; }

    CROCallbacks callbacks() const { return { nullptr, nullptr, nullptr, &getData, &sendData }; }

    std::deque<Bytes> incoming;
    std::vector<Bytes> sent;
    // Called with each frame the library sends (a block longer than 2 bytes); by default the
    // peer acknowledges it.
    std::function<void(const Bytes&)> onFrame = [this](const Bytes& frame) { incoming.push_back({ frame[0], 0x0A }); };
    bool failSends = false;

private:
    static int32_t getData(uint8_t* buffer, uint32_t* length)
    {
        MemoryTransport& self = *s_current;
        const uint32_t capacity = *length;
        *length = 0;
        if (self.incoming.empty())
            return 1;
        Bytes block = std::move(self.incoming.front());
        self.incoming.pop_front();
        if (block.size() > capacity)
            return 0;
        if (!block.empty())
            std::memcpy(buffer, block.data(), block.size());
        *length = static_cast<uint32_t>(block.size());
        return 1;
    }
    static int32_t sendData(const uint8_t* data, uint32_t length)
    {
        MemoryTransport& self = *s_current;
        if (self.failSends)
            return 0;
        Bytes block(data, data + length);
        self.sent.push_back(block);
        if (block.size() > 2 && self.onFrame)
            self.onFrame(block);
        return 1;
    }

    static inline MemoryTransport* s_current = nullptr;
};

// Waits that pass at once, so that 250 tries cost nothing; it counts them.
class InstantPacer final : public notelib::LinkPacer {
public:
    bool pause(std::chrono::milliseconds) override
    {
        ++pauses;
        return !stopRequested();
    }
    int pauses = 0;
};

inline void putLe32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A message cut into the frames a requester sends.
inline std::vector<Bytes> framesOf(const Bytes& message)
{
    std::vector<Bytes> frames;
    uint8_t number = 0;
    for (std::size_t offset = 0; offset < message.size();) {
        const std::size_t remaining = message.size() - offset;
        const std::size_t data = remaining + 8 <= 128 ? remaining : 120;
        number = static_cast<uint8_t>((number + 1) % 255);
        Bytes frame { number, 0, 0, 0 };
        putLe32(frame, static_cast<uint32_t>(remaining));
        frame.insert(frame.end(), message.begin() + static_cast<std::ptrdiff_t>(offset),
            message.begin() + static_cast<std::ptrdiff_t>(offset + data));
        frames.push_back(frame);
        offset += data;
    }
    return frames;
}

inline Bytes request(uint32_t command, std::string_view parameters)
{
    Bytes message;
    putLe32(message, command);
    putLe32(message, static_cast<uint32_t>(parameters.size()));
    message.insert(message.end(), parameters.begin(), parameters.end());
    return message;
}

struct Response {
    uint8_t command = 0;
    uint16_t result = 0;
    std::string data;
};

// The response carried by the frames the library sent (acknowledgements and the
// identification left out); false when they do not form one whole response.
inline bool responseOf(const std::vector<Bytes>& sent, Response& response)
{
    Bytes message;
    for (const Bytes& frame : sent) {
        if (frame.size() > 8)
            message.insert(message.end(), frame.begin() + 8, frame.end());
    }
    if (message.size() < 8)
        return false;
    response.command = message[0];
    response.result = static_cast<uint16_t>(message[2] | (message[3] << 8));
    const uint32_t length = static_cast<uint32_t>(message[4] | (message[5] << 8) | (message[6] << 16))
        | (static_cast<uint32_t>(message[7]) << 24);
    if (message.size() != 8 + length)
        return false;
    response.data.assign(message.begin() + 8, message.end());
    return true;
}

} // namespace notelibtest

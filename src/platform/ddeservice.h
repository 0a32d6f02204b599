#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The transport of a DDE server (the addresses and signatures are in ddeaddress.h): it
// receives the transactions of other programs and hands them to its handler, and sends the
// hot link's values. Texts on both sides are Windows-1252 bytes; the transport converts them
// at the edge and refuses, before the handler sees them, texts that are not well-formed or
// are longer than the bounds below.
class DdeService {
public:
    // The longest item and command texts and poke data taken from a client: DDE item names
    // are atoms of at most 255 characters, and no command or value of this server needs more
    // than a line.
    static constexpr std::size_t MaxItemLength = 255;
    static constexpr std::size_t MaxDataLength = 1024;

    // Answers the transactions. Each result is a DDE acknowledgement (DdeAddress::Acknowledged
    // or NotAcknowledged). `client` names the connection that asked, so that a hot link can end
    // when its client leaves.
    class Handler {
    public:
        struct Answer {
            std::uint32_t ack;
            std::string data; // Windows-1252
        };
        virtual ~Handler() = default;
        virtual Answer request(std::string_view item) = 0;
        virtual std::uint32_t poke(std::string_view item, std::string_view data) = 0;
        virtual std::uint32_t execute(std::string_view command) = 0;
        virtual std::uint32_t adviseStart(std::string_view item, std::string_view client) = 0;
        virtual std::uint32_t adviseStop(std::string_view item) = 0;
        // A client connection has left the bus.
        virtual void clientGone(std::string_view client) = 0;
    };

    virtual ~DdeService() = default;
    // Sends the new value of `item` to the clients on the hot link.
    virtual void advise(std::string_view item, std::string_view data) = 0;
};

} // namespace platform

#pragma once

#include <functional>
#include <string_view>

namespace platform {

// The client end of a DDE conversation with another program's server (addresses in
// ddeaddress.h). Nothing here waits for the peer: every transaction is sent and its answer
// arrives later through the event loop, so a slow or hung peer never holds up the window.
//
// "Connected" follows the server's bus name: connect() asks the bus whether the name has an
// owner, and from then on the client follows the name as it gains and loses its owner. A
// transaction that finds nobody there marks the client not connected.
class DdeClient {
public:
    enum class Result { Acknowledged, NotAcknowledged, NotConnected };
    using Done = std::function<void(Result)>;

    virtual ~DdeClient() = default;

    // Asks (without waiting) whether the server is there; connected() has the answer once it
    // has arrived.
    virtual void connect() = 0;
    virtual bool connected() const = 0;

    // Texts are Windows-1252. `done` (which may be empty) gets the outcome.
    virtual void poke(std::string_view item, std::string_view text, Done done) = 0;
    virtual void execute(std::string_view command, Done done) = 0;
};

} // namespace platform

#pragma once

#include "platform/ddeclient.h"

#include <list>
#include <memory>
#include <string>
#include <string_view>

struct sd_bus_slot;

namespace platform {

class SdBusConnection;

// The DDE client on the session bus: calls dde.Conversation at "/topic" of "dde.server"
// (ddeaddress.h) asynchronously. Connected means that the server's bus name has an owner:
// connect() asks the bus daemon (GetNameOwner) and the client follows NameOwnerChanged of that
// name afterwards. A call answered by the bus with "no such name", "no such object" or "no
// reply" reports NotConnected and marks the client not connected; any other error reply is a
// transaction not acknowledged. The connection outlives the client; answers still on their
// way when the client ends are dropped.
class SdBusDdeClient final : public DdeClient {
public:
    SdBusDdeClient(SdBusConnection& connection, std::string_view server, std::string_view topic);
    ~SdBusDdeClient() override;
    SdBusDdeClient(const SdBusDdeClient&) = delete;
    SdBusDdeClient& operator=(const SdBusDdeClient&) = delete;

    void connect() override;
    bool connected() const override { return m_connected; }
    void poke(std::string_view item, std::string_view text, Done done) override;
    void execute(std::string_view command, Done done) override;

    // The C entry points of the replies and the signal.
    struct Callbacks;

private:
    struct PendingCall {
        SdBusDdeClient* client;
        Done done;
        sd_bus_slot* slot = nullptr;
    };

    void call(const char* method, std::string_view first, const std::string_view* second, Done done);
    void finish(PendingCall& pending, Result result);

    SdBusConnection& m_connection;
    std::string m_busName;
    std::string m_path;
    bool m_connected = false;
    sd_bus_slot* m_ownerWatch = nullptr;
    sd_bus_slot* m_ownerQuery = nullptr;
    // The calls waiting for their answer; each slot is dropped with its entry.
    std::list<PendingCall> m_pending;
};

} // namespace platform

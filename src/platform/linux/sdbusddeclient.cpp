/*
 * Talks to a DDE server on the session bus through asynchronous method calls and keeps a connected
 * flag that follows whether the server's bus name has an owner. The constructor subscribes to
 * NameOwnerChanged for that name, connect() asks GetNameOwner once, and each poke or execute
 * becomes a PendingCall whose reply sets the result and the flag. Every call is followed by
 * flushSoon() so the queued message is sent on the next turn of the connection. Callbacks turns
 * the C replies back into member calls through the userdata pointer.
 */
#include "platform/linux/sdbusddeclient.h"

#include "base/windows1252.h"
#include "platform/ddeaddress.h"
#include "platform/linux/sdbusconnection.h"

#include <array>
#include <cstring>
#include <systemd/sd-bus.h>

namespace platform {

namespace {

// The errors with which the bus, not the server, answers a call that found nobody.
constexpr std::array<const char*, 5> AbsentPeerErrors = {
    SD_BUS_ERROR_SERVICE_UNKNOWN,
    SD_BUS_ERROR_NAME_HAS_NO_OWNER,
    SD_BUS_ERROR_UNKNOWN_OBJECT,
    SD_BUS_ERROR_NO_REPLY,
    SD_BUS_ERROR_DISCONNECTED,
};

// True when the error's name is one of AbsentPeerErrors; any other error name is a server answer.
bool peerAbsent(const sd_bus_error* error)
{
    for (const char* name : AbsentPeerErrors) {
        if (sd_bus_error_has_name(error, name))
            return true;
    }
    return false;
}

} // namespace

struct SdBusDdeClient::Callbacks {
    static int owner(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto* client = static_cast<SdBusDdeClient*>(userdata);
        // Any error reply, such as the name having no owner, means not connected.
        client->m_connected = !sd_bus_message_is_method_error(reply, nullptr);
        return 0;
    }

    static int ownerChanged(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        auto* client = static_cast<SdBusDdeClient*>(userdata);
        const char* name = nullptr;
        const char* oldOwner = nullptr;
        const char* newOwner = nullptr;
        if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) >= 0
            && client->m_busName == name)
            client->m_connected = newOwner[0] != '\0';
        return 0;
    }

    static int reply(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        auto& pending = *static_cast<PendingCall*>(userdata);
        if (sd_bus_message_is_method_error(message, nullptr)) {
            // An absent peer reports NotConnected and clears the flag; another error is a refusal
            // and reports NotAcknowledged.
            const bool absent = peerAbsent(sd_bus_message_get_error(message));
            if (absent)
                pending.client->m_connected = false;
            pending.client->finish(pending, absent ? Result::NotConnected : Result::NotAcknowledged);
            return 0;
        }
        std::uint32_t ack = 0;
        // A reply whose argument cannot be read, or whose value is not Acknowledged, counts as
        // NotAcknowledged; any proper reply shows the server is there.
        const bool read = sd_bus_message_read(message, "u", &ack) >= 0;
        pending.client->m_connected = true;
        pending.client->finish(pending,
            read && ack == DdeAddress::Acknowledged ? Result::Acknowledged : Result::NotAcknowledged);
        return 0;
    }
};

SdBusDdeClient::SdBusDdeClient(SdBusConnection& connection, std::string_view server, std::string_view topic)
    : m_connection(connection)
    , m_busName(DdeAddress::busName(server))
    , m_path(DdeAddress::objectPath(topic))
{
    // On a closed connection no match is added, so the flag stays false until a later connect() or
    // call finds otherwise.
    if (!m_connection.open())
        return;
    // arg0 limits the signal to changes of this one bus name.
    const std::string match = "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                              "member='NameOwnerChanged',arg0='"
        + m_busName + "'";
    sd_bus_add_match_async(
        m_connection.bus(), &m_ownerWatch, match.c_str(), Callbacks::ownerChanged, nullptr, this);
    m_connection.flushSoon();
}

SdBusDdeClient::~SdBusDdeClient()
{
    for (PendingCall& pending : m_pending)
        sd_bus_slot_unref(pending.slot);
    sd_bus_slot_unref(m_ownerQuery);
    sd_bus_slot_unref(m_ownerWatch);
}

void SdBusDdeClient::connect()
{
    if (!m_connection.open())
        return;
    // Dropping an earlier query slot first keeps its late reply from also setting the flag.
    m_ownerQuery = sd_bus_slot_unref(m_ownerQuery);
    sd_bus_call_method_async(m_connection.bus(), &m_ownerQuery, "org.freedesktop.DBus",
        "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner", Callbacks::owner, this, "s",
        m_busName.c_str());
    m_connection.flushSoon();
}

void SdBusDdeClient::poke(std::string_view item, std::string_view text, Done done)
{
    call("Poke", item, &text, std::move(done));
}

void SdBusDdeClient::execute(std::string_view command, Done done)
{
    call("Execute", command, nullptr, std::move(done));
}

void SdBusDdeClient::call(
    const char* method, std::string_view first, const std::string_view* second, Done done)
{
    // Without a connection the callback is answered at once, before call() returns.
    if (!m_connection.open()) {
        m_connected = false;
        if (done)
            done(Result::NotConnected);
        return;
    }
    // A std::list keeps the entry's address fixed while other calls are added or removed, since
    // that address is the reply's userdata.
    PendingCall& pending = m_pending.emplace_back(PendingCall { this, std::move(done) });
    const std::string interface(DdeAddress::Interface);
    // The texts are Windows-1252 and are sent as UTF-8; the temporary for the second text lives
    // until the end of the call expression.
    const std::string firstText = base::utf8FromWindows1252(first);
    int result = 0;
    if (second != nullptr) {
        result = sd_bus_call_method_async(m_connection.bus(), &pending.slot, m_busName.c_str(),
            m_path.c_str(), interface.c_str(), method, Callbacks::reply, &pending, "ss", firstText.c_str(),
            base::utf8FromWindows1252(*second).c_str());
    } else {
        result = sd_bus_call_method_async(m_connection.bus(), &pending.slot, m_busName.c_str(),
            m_path.c_str(), interface.c_str(), method, Callbacks::reply, &pending, "s", firstText.c_str());
    }
    // A call that could not be queued is finished at once as NotConnected.
    if (result < 0) {
        finish(pending, Result::NotConnected);
        return;
    }
    m_connection.flushSoon();
}

void SdBusDdeClient::finish(PendingCall& pending, Result result)
{
    // The callback is moved out before the entry is erased, and runs last, so it may start new
    // calls without touching a destroyed entry.
    Done done = std::move(pending.done);
    sd_bus_slot_unref(pending.slot);
    // Erased by address, so only this entry goes, even when another holds an equal callback.
    m_pending.remove_if([&](const PendingCall& entry) { return &entry == &pending; });
    if (done)
        done(result);
}

} // namespace platform

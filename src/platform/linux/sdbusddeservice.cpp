/*
 * Serves a DDE conversation object on the session bus and passes checked, Windows-1252 arguments
 * to a Handler. create() builds the service and exports it: the vtable binds Request, Poke,
 * Execute, AdviseStart and AdviseStop to the Callbacks entry points, a match follows
 * NameOwnerChanged to learn when clients leave, and the bus name is requested asynchronously.
 * Every incoming text goes through readText, which sets a bus error and makes the entry point
 * return -EINVAL, so sd-bus answers with that error and the handler never sees the call. Replies
 * carry the handler's acknowledgement; advise() emits the Advise signal to everyone listening. The
 * destructor drops the slots before it releases the name.
 */
#include "platform/linux/sdbusddeservice.h"

#include "base/windows1252.h"
#include "platform/ddeaddress.h"
#include "platform/linux/sdbusconnection.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <systemd/sd-bus.h>

namespace platform {

namespace {

// Reads the next string argument as Windows-1252 text of at most `limit` bytes. On a refusal
// the error is set and the result is empty.
std::optional<std::string> readText(sd_bus_message* message, std::size_t limit, sd_bus_error* error)
{
    const char* text = nullptr;
    // A missing or non-string argument sets InvalidArgs.
    if (sd_bus_message_read_basic(message, 's', &text) < 0 || text == nullptr) {
        sd_bus_error_set_const(error, SD_BUS_ERROR_INVALID_ARGS, "a text argument is missing");
        return std::nullopt;
    }
    const std::string_view utf8(text);
    // Each character of the result comes from at least one and at most four UTF-8 bytes, so input
    // longer than four times the limit cannot fit and is refused before conversion; with a limit
    // of 255 that is more than 1020 bytes.
    if (utf8.size() > limit * 4) {
        sd_bus_error_set_const(error, SD_BUS_ERROR_LIMITS_EXCEEDED, "text too long");
        return std::nullopt;
    }
    // Empty when the input is not well-formed UTF-8 or, as the error text says, cannot be taken as
    // such.
    auto converted = base::windows1252FromUtf8(utf8);
    if (!converted) {
        sd_bus_error_set_const(error, SD_BUS_ERROR_INVALID_ARGS, "text is not UTF-8");
        return std::nullopt;
    }
    // The real bound is checked on the converted text, since one character may take several UTF-8
    // bytes.
    if (converted->size() > limit) {
        sd_bus_error_set_const(error, SD_BUS_ERROR_LIMITS_EXCEEDED, "text too long");
        return std::nullopt;
    }
    return converted;
}

int replyAck(sd_bus_message* message, std::uint32_t ack)
{
    return sd_bus_reply_method_return(message, "u", ack);
}

} // namespace

// The userdata of every entry point is the service.
struct SdBusDdeService::Callbacks {
    // Valid only because every slot of the vtable, the match and the name request is registered
    // with the service as userdata.
    static Handler& handler(void* userdata) { return static_cast<SdBusDdeService*>(userdata)->m_handler; }

    static int request(sd_bus_message* message, void* userdata, sd_bus_error* error)
    {
        const auto item = readText(message, MaxItemLength, error);
        // With the error already set by readText, the negative return lets sd-bus reply with that
        // error instead of a method return.
        if (!item)
            return -EINVAL;
        const Handler::Answer answer = handler(userdata).request(*item);
        // The data is converted back to UTF-8 for the "us" reply.
        return sd_bus_reply_method_return(
            message, "us", answer.ack, base::utf8FromWindows1252(answer.data).c_str());
    }

    static int poke(sd_bus_message* message, void* userdata, sd_bus_error* error)
    {
        const auto item = readText(message, MaxItemLength, error);
        if (!item)
            return -EINVAL;
        // Poke reads its second argument only after the first passed, so one error reply names the
        // first bad text.
        const auto data = readText(message, MaxDataLength, error);
        if (!data)
            return -EINVAL;
        return replyAck(message, handler(userdata).poke(*item, *data));
    }

    static int execute(sd_bus_message* message, void* userdata, sd_bus_error* error)
    {
        const auto command = readText(message, MaxDataLength, error);
        if (!command)
            return -EINVAL;
        return replyAck(message, handler(userdata).execute(*command));
    }

    static int adviseStart(sd_bus_message* message, void* userdata, sd_bus_error* error)
    {
        const auto item = readText(message, MaxItemLength, error);
        if (!item)
            return -EINVAL;
        // The caller's unique name is handed to the handler so the advise can be tied to that
        // client; an empty string stands in when the message has none.
        const char* sender = sd_bus_message_get_sender(message);
        return replyAck(message, handler(userdata).adviseStart(*item, sender != nullptr ? sender : ""));
    }

    static int adviseStop(sd_bus_message* message, void* userdata, sd_bus_error* error)
    {
        const auto item = readText(message, MaxItemLength, error);
        if (!item)
            return -EINVAL;
        return replyAck(message, handler(userdata).adviseStop(*item));
    }

    // NameOwnerChanged(name, old owner, new owner): a unique name without a new owner is a
    // connection that has left.
    static int nameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        const char* name = nullptr;
        const char* oldOwner = nullptr;
        const char* newOwner = nullptr;
        if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0)
            return 0;
        // Unique names start with ':'; an empty new owner means that connection has left, so the
        // handler can drop what it kept for it. Well-known names are ignored.
        if (name[0] == ':' && newOwner[0] == '\0')
            handler(userdata).clientGone(name);
        return 0;
    }

    static int nameRequested(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        const auto* self = static_cast<SdBusDdeService*>(userdata);
        // A refused name leaves the service exported but unreachable by that name; the reason is
        // printed only when the trace variable is set.
        if (sd_bus_message_is_method_error(reply, nullptr) && std::getenv("TARVOLIN_DBUS_TRACE") != nullptr) {
            const sd_bus_error* error = sd_bus_message_get_error(reply);
            std::fprintf(stderr, "tarvol32: bus name %s not taken: %s\n", self->m_busName.c_str(),
                error != nullptr && error->message != nullptr ? error->message : "");
        }
        return 0;
    }
};

namespace {

// clang-format off
const sd_bus_vtable ConversationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD_WITH_NAMES("Request", "s", SD_BUS_PARAM(item), "us", SD_BUS_PARAM(ack) SD_BUS_PARAM(data),
        SdBusDdeService::Callbacks::request, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_NAMES("Poke", "ss", SD_BUS_PARAM(item) SD_BUS_PARAM(data), "u", SD_BUS_PARAM(ack),
        SdBusDdeService::Callbacks::poke, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_NAMES("Execute", "s", SD_BUS_PARAM(command), "u", SD_BUS_PARAM(ack),
        SdBusDdeService::Callbacks::execute, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_NAMES("AdviseStart", "s", SD_BUS_PARAM(item), "u", SD_BUS_PARAM(ack),
        SdBusDdeService::Callbacks::adviseStart, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_NAMES("AdviseStop", "s", SD_BUS_PARAM(item), "u", SD_BUS_PARAM(ack),
        SdBusDdeService::Callbacks::adviseStop, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL_WITH_NAMES("Advise", "ss", SD_BUS_PARAM(item) SD_BUS_PARAM(data), 0),
    SD_BUS_VTABLE_END
};
// clang-format on

} // namespace

std::unique_ptr<SdBusDdeService> SdBusDdeService::create(
    SdBusConnection& connection, std::string_view service, std::string_view topic, Handler& handler)
{
    // A closed connection gives no service, and the handler is never called.
    if (!connection.open())
        return nullptr;
    std::unique_ptr<SdBusDdeService> server(new SdBusDdeService(
        connection, DdeAddress::busName(service), DdeAddress::objectPath(topic), handler));
    // If exporting fails the unique_ptr destroys the service, whose destructor drops whatever
    // slots were made.
    if (!server->exportObject())
        return nullptr;
    return server;
}

SdBusDdeService::SdBusDdeService(
    SdBusConnection& connection, std::string busName, std::string path, Handler& handler)
    : m_connection(connection)
    , m_busName(std::move(busName))
    , m_path(std::move(path))
    , m_handler(handler)
{
}

bool SdBusDdeService::exportObject()
{
    sd_bus* bus = m_connection.bus();
    const std::string interface(DdeAddress::Interface);
    // SD_BUS_VTABLE_UNPRIVILEGED in each method lets any caller on the bus use them.
    if (sd_bus_add_object_vtable(bus, &m_object, m_path.c_str(), interface.c_str(), ConversationVtable, this)
        < 0)
        return false;
    // The match has no argument filter, so every NameOwnerChanged on the bus reaches
    // nameOwnerChanged.
    sd_bus_match_signal_async(bus, &m_clientWatch, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "NameOwnerChanged", Callbacks::nameOwnerChanged, nullptr, this);
    // With flags 0 the request does not take the name from a current owner; nameRequested reports
    // the outcome.
    if (sd_bus_request_name_async(bus, &m_nameRequest, m_busName.c_str(), 0, Callbacks::nameRequested, this)
        < 0)
        return false;
    m_connection.flushSoon();
    return true;
}

SdBusDdeService::~SdBusDdeService()
{
    // The slots are dropped first so that no method call, signal or reply reaches the service
    // while it is being destroyed.
    sd_bus_slot_unref(m_nameRequest);
    sd_bus_slot_unref(m_clientWatch);
    sd_bus_slot_unref(m_object);
    // On a closed connection nothing can be sent, and the name was given up with the connection
    // anyway.
    if (m_connection.open()) {
        // Gives the name back at once, so that a server made anew (new names in the settings)
        // or another program can take it; the reply is of no interest.
        sd_bus_release_name_async(m_connection.bus(), nullptr, m_busName.c_str(), nullptr, nullptr);
        m_connection.flushSoon();
    }
}

void SdBusDdeService::advise(std::string_view item, std::string_view data)
{
    if (!m_connection.open())
        return;
    const std::string interface(DdeAddress::Interface);
    // Texts go out as UTF-8; the signal is queued and flushSoon() has it sent on the next turn.
    sd_bus_emit_signal(m_connection.bus(), m_path.c_str(), interface.c_str(), "Advise", "ss",
        base::utf8FromWindows1252(item).c_str(), base::utf8FromWindows1252(data).c_str());
    m_connection.flushSoon();
}

} // namespace platform

/*
 * Sends each call's text to another program's DDE server, keeping one client conversation across
 * calls. poke reads the server, topic and format from the settings on every call, so changed
 * settings take effect with the next call. It then reuses the stored client or builds a new one
 * through the factory, expands the format with Expand, and sends the text as an execute or a poke.
 * The answer arrives later through the callback, which goes to notConnected; notConnected shows a
 * message box only in debug mode.
 */
#include "notify/ddeclientpoke.h"

#include "base/commandwords.h"
#include "base/fixedtext.h"
#include "base/textformat.h"
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "platform/messagebox.h"
#include "platform/services.h"

namespace notify {

DdeClientPoke::DdeClientPoke(callerdata::Settings& settings, ClientFactory factory, DebugMessages debug)
    : m_settings(settings)
    , m_factory(std::move(factory))
    , m_debug(debug)
{
}

std::string DdeClientPoke::Expand(std::string_view format, const callerdata::CallRecord& call)
{
    // The service is a number, so it is turned into decimal text to stand beside the string
    // tokens: service 7 makes "$D" become "7".
    const std::string service = std::to_string(call.Service);
    const base::CommandToken tokens[] = { { "$R", call.callerNumber() }, { "$M", call.calledNumber() },
        { "$D", service }, { "$N", call.callerName() } };
    return base::replaceTokens(format, tokens);
}

void DdeClientPoke::poke(const callerdata::CallRecord& call)
{
    // Server and topic are copied into strings because they are compared with and stored in
    // m_server and m_topic, and they are captured by the callback, which may run after poke has
    // returned.
    const std::string server(base::fixedText(m_settings.DdeClientServer));
    const std::string topic(base::fixedText(m_settings.DdeClientTopic));
    const std::string_view format = base::fixedText(m_settings.DdeClientFormat);
    if (server.empty() || topic.empty() || format.empty())
        return;

    // The conversation stays; a client for another server, or one whose server is gone, is
    // made anew.
    if (!m_client || server != m_server || topic != m_topic || !m_client->connected()) {
        // The names are stored even when the factory gives null; the !m_client test then makes the
        // next call try the factory again.
        m_client = m_factory(server, topic);
        m_server = server;
        m_topic = topic;
        if (!m_client)
            return;
        // connect() does not wait for the bus, so the transaction below is sent before its answer
        // has come.
        m_client->connect();
    }
    // An empty item is filled with the topic only once a client exists, and marking the settings
    // dirty lets the change be saved.
    if (base::fixedText(m_settings.DdeClientItem).empty()) {
        base::setFixedText(m_settings.DdeClientItem, topic);
        m_settings.markDirty();
    }

    const std::string text = Expand(format, call);
    // The callback copies server and topic by value, so it still holds them when the answer
    // arrives later.
    auto done = [this, server, topic](platform::DdeClient::Result result) {
        if (result == platform::DdeClient::Result::NotConnected)
            notConnected(server, topic);
    };
    // The prefix is tested on the expanded text: the format "$X open $R" with caller 0301234 gives
    // "$X open 0301234", and the execute then gets "open 0301234".
    if (std::string_view(text).starts_with(ExecutePrefix))
        m_client->execute(std::string_view(text).substr(ExecutePrefix.size()), done);
    else
        m_client->poke(base::fixedText(m_settings.DdeClientItem), text, done);
}

void DdeClientPoke::notConnected(const std::string& server, const std::string& topic) const
{
    // Outside debug mode a peer that is not there goes unreported.
    if (m_debug == DebugMessages::Off)
        return;
    platform::services().messageBox->show(
        base::formatText("DDE-Client: Server: %s, topic: %s ist ung\xFCltig", { server, topic }),
        "Tarvolin: Debug-Message", platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

} // namespace notify

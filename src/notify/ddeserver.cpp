/*
 * Answers the DDE transactions of other programs for the current caller and pushes that caller on
 * a single hot link. publish rebuilds the caller text and name. request and the hot link both take
 * their value from itemValue, so they give the same text for the same item. m_link holds the one
 * link's item and client; adviseStart creates it, and adviseStop or clientGone clears it. Pokes of
 * new names go to the caller directory and then to the host, and F12 and dial commands go to the
 * host. Each event reports through the debugMessage overloads, which show nothing unless debug
 * mode is on.
 */
#include "notify/ddeserver.h"

#include "base/cleannumberpattern.h"
#include "base/textformat.h"
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "notify/ddeserverhost.h"
#include "platform/ddeaddress.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>

namespace notify {

namespace {

// Short names for the two acknowledgement values returned to the transport.
constexpr std::uint32_t Acknowledged = platform::DdeAddress::Acknowledged;
constexpr std::uint32_t Refused = platform::DdeAddress::NotAcknowledged;

// The item names and the command are matched without regard to case.
constexpr std::string_view NameItem = "RufNrName";
constexpr std::string_view NewNameItem = "RufNrNameNeu";
constexpr std::string_view RejectCommand = "F12";
// A number to dial is cut to this length before it is cleaned.
constexpr std::size_t MaxDialLength = 40;

// The debug texts: string ids of the resource library, and two texts that were never in it.
constexpr int DebugCaption = 109;
constexpr int LinkCreatedText = 2445;
constexpr int LinkDeletedText = 2446;
constexpr int AdviseSentText = 2447;
constexpr int ResetText = 2450;
constexpr int RequestText = 2451;
constexpr int UnknownCommandText = 2454;
constexpr std::string_view NewNameDebugText = "DDE-Poke: Nr: %s, name: %s";
constexpr std::string_view AdviseStopDebugText = "DDE-AdviseStop";

// Only ASCII a–z are raised: 'f' becomes 'F', while any byte of 0x80 or above passes unchanged.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The size test comes first, so std::equal never reads past the end of b.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

} // namespace

DdeServer::DdeServer(callerdata::Settings& settings, DdeServerHost& host, DebugMessages debug)
    : m_settings(settings)
    , m_host(host)
    , m_debug(debug)
{
}

void DdeServer::publish(const callerdata::CallRecord& call)
{
    // Both texts are rebuilt on every call: caller "0301234" and called number "555", with
    // DdeWithCalledNumber on, give "0301234->555".
    m_callerText = std::string(call.callerNumber());
    if (m_settings.DdeWithCalledNumber != 0 && !call.calledNumber().empty())
        m_callerText += "->" + std::string(call.calledNumber());
    const std::string_view name = call.callerName();
    m_callerName = name.starts_with('<') ? std::string() : std::string(name);

    // Without a link or a transport, the texts are only stored, for later requests.
    if (m_link && m_service != nullptr) {
        m_service->advise(m_link->item, itemValue(m_link->item));
        debugMessage(AdviseSentText);
    }
}

std::string DdeServer::itemValue(std::string_view item) const
{
    // With the name "Office" this gives "0301234|Office"; an empty name always gives the bare
    // caller text.
    if (!m_callerName.empty() && (m_settings.DdeWithName != 0 || equalsIgnoringCase(item, NameItem)))
        return m_callerText + "|" + m_callerName;
    return m_callerText;
}

platform::DdeService::Handler::Answer DdeServer::request(std::string_view item)
{
    Answer answer { Acknowledged, itemValue(item) };
    // The topic and the formatted text are built only in debug mode.
    if (m_debug == DebugMessages::On) {
        const std::string topic(base::fixedText(m_settings.DdeTopicName));
        debugMessage(
            base::formatText(platform::services().strings->text(RequestText), { topic, answer.data }));
    }
    return answer;
}

std::uint32_t DdeServer::poke(std::string_view item, std::string_view data)
{
    // The new-name item is checked before the data, so only other items treat empty data as a
    // reset.
    if (equalsIgnoringCase(item, NewNameItem))
        return pokeNewName(data);
    if (!data.empty())
        return Refused;
    // The reset sends no advise, so a hot link keeps the last value it was sent.
    m_callerText.clear();
    m_callerName.clear();
    debugMessage(ResetText);
    return Acknowledged;
}

std::uint32_t DdeServer::pokeNewName(std::string_view data)
{
    // The split is at the first '|', so "0301234|A|B" gives number "0301234" and name "A|B"; an
    // empty number or name is left for the directory to judge.
    const std::size_t bar = data.find('|');
    if (bar == std::string_view::npos)
        return Refused;
    const std::string_view number = data.substr(0, bar);
    const std::string_view name = data.substr(bar + 1);
    // A name given by another program is no call: the entry gets no call counted (the
    // network's way of naming callers does the same).
    callerdata::CallerDirectory& directory = m_settings.directory();
    // A null result means the directory refused the entry; nothing is saved and the host is not
    // told.
    if (directory.AssignFromCall({ .number = number, .name = name, .service = 0 },
            callerdata::CallerDirectory::CallOrigin::Network)
        == nullptr)
        return Refused;
    // The file is written before the host refills its list, so the refill reads the saved entries.
    directory.SaveDirectory();
    m_host.directoryChanged();
    debugMessage(base::formatText(NewNameDebugText, { number, name }));
    return Acknowledged;
}

std::uint32_t DdeServer::execute(std::string_view command)
{
    std::string text(command);
    // Upper-casing the whole command lets "f12" match; the digits of a number are not changed by
    // it.
    std::transform(text.begin(), text.end(), text.begin(), upper);
    if (text == RejectCommand) {
        m_host.rejectCurrentCall();
        return Acknowledged;
    }
    if (callerdata::beginsWithDigit(text)) {
        // substr keeps shorter commands whole; a 50-character command is cut to its first 40
        // characters before cleaning.
        m_host.dial(base::cleanNumberPattern(std::string_view(text).substr(0, MaxDialLength)));
        return Acknowledged;
    }
    debugMessage(UnknownCommandText);
    return Refused;
}

std::uint32_t DdeServer::adviseStart(std::string_view item, std::string_view client)
{
    // While a link exists, every further start is refused, even one from the same client for the
    // same item.
    if (m_link)
        return Refused;
    m_link = AdviseLink { std::string(item), std::string(client) };
    debugMessage(LinkCreatedText);
    return Acknowledged;
}

std::uint32_t DdeServer::adviseStop(std::string_view item)
{
    // Stopping any item other than the link's item is refused, and the link stays.
    if (!m_link || !equalsIgnoringCase(item, m_link->item))
        return Refused;
    m_link.reset();
    debugMessage(AdviseStopDebugText);
    return Acknowledged;
}

void DdeServer::clientGone(std::string_view client)
{
    // A client that ends without stopping its link would otherwise hold the one link for good.
    if (!m_link || m_link->client != client)
        return;
    // Only a departure of the link's own client, matched exactly, ends the link here.
    m_link.reset();
    debugMessage(LinkDeletedText);
}

void DdeServer::debugMessage(int textId) const
{
    // The text is looked up only in debug mode.
    if (m_debug == DebugMessages::On)
        debugMessage(platform::services().strings->text(textId));
}

void DdeServer::debugMessage(std::string_view text) const
{
    if (m_debug == DebugMessages::Off)
        return;
    const auto& services = platform::services();
    services.messageBox->show(text, services.strings->text(DebugCaption), platform::MessageIcon::Information,
        platform::MessageButtons::Ok);
}

} // namespace notify

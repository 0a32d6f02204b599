#pragma once

#include "platform/ddeservice.h"

#include <optional>
#include <string>
#include <string_view>

namespace callerdata {
class Settings;
struct CallRecord;
} // namespace callerdata

namespace notify {

class DdeServerHost;

// The program's DDE server: it publishes the current caller to other programs and takes
// directory entries and commands from them. Service and topic are DdeServiceName and
// DdeTopicName of the settings; the transport (platform::DdeService) hands every transaction
// here.
//
// The current caller texts: the caller text is the caller's number, with "->" and the called
// number after it when DdeWithCalledNumber is on and the call has a called number; the caller
// name is the call's name, or empty when that begins with '<' (a place, not a name).
//
// Transactions (acknowledged means DDE_FACK, 0x8000; refused means 0, DDE's default
// handling):
//   Request, any item      the caller text; "text|name" when the name is not empty and
//                          DdeWithName is on or the item is "RufNrName" (any case)
//   AdviseStart            starts the hot link when none exists (there is at most one);
//                          while it exists every call is sent as the link item's value
//   AdviseStop             ends it; so does its client leaving the bus
//   Poke "RufNrNameNeu"    "number|name" (any case of the item): the caller directory names
//                          the number so (without counting a call), the directory file is
//                          written and the window refills its list; data without '|', or a
//                          number or name the directory refuses, is refused
//   Poke, any other item   empty data clears both texts; data is refused
//   Execute                upper-cased first; "F12" rejects the current call; a command
//                          beginning with a digit is cut to 40 characters, cleaned like a
//                          number pattern and dialled; anything else is refused
//
// In debug mode every event shows a message box (caption: string 109).
class DdeServer final : public platform::DdeService::Handler {
public:
    enum class DebugMessages { Off, On };

    DdeServer(callerdata::Settings& settings, DdeServerHost& host, DebugMessages debug);

    // The transport that sends the hot link's values; null while there is none.
    void setService(platform::DdeService* service) { m_service = service; }

    // Makes `call` the current caller and sends it on the hot link.
    void publish(const callerdata::CallRecord& call);

    const std::string& callerText() const { return m_callerText; }
    const std::string& callerName() const { return m_callerName; }
    bool adviseLinked() const { return m_link.has_value(); }

    Answer request(std::string_view item) override;
    std::uint32_t poke(std::string_view item, std::string_view data) override;
    std::uint32_t execute(std::string_view command) override;
    std::uint32_t adviseStart(std::string_view item, std::string_view client) override;
    std::uint32_t adviseStop(std::string_view item) override;
    void clientGone(std::string_view client) override;

private:
    struct AdviseLink {
        std::string item;
        std::string client;
    };

    std::string itemValue(std::string_view item) const;
    std::uint32_t pokeNewName(std::string_view data);
    void debugMessage(int textId) const;
    void debugMessage(std::string_view text) const;

    callerdata::Settings& m_settings;
    DdeServerHost& m_host;
    DebugMessages m_debug;
    platform::DdeService* m_service = nullptr;
    std::string m_callerText;
    std::string m_callerName;
    std::optional<AdviseLink> m_link;
};

} // namespace notify

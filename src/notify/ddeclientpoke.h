#pragma once

#include "platform/ddeclient.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace callerdata {
class Settings;
struct CallRecord;
} // namespace callerdata

namespace notify {

// Pokes every call into the program the settings name (DdeClientServer, DdeClientTopic), in
// the form DdeClientFormat gives with $R, $M, $D and $N replaced by the call's number, called
// number, service and name. A format beginning with "$X " is sent as an execute of the rest;
// otherwise the text is poked under DdeClientItem, which is the topic when it is empty (and so
// stays in the settings). Nothing is sent while one of the three is empty.
//
// The conversation is kept between calls. When the server is not there, the client is made anew
// and asked again; a call that finds nobody says so in debug mode.
class DdeClientPoke {
public:
    using ClientFactory
        = std::function<std::unique_ptr<platform::DdeClient>(std::string_view server, std::string_view topic)>;
    enum class DebugMessages { Off, On };
    static constexpr std::string_view ExecutePrefix = "$X ";

    DdeClientPoke(callerdata::Settings& settings, ClientFactory factory, DebugMessages debug);

    void poke(const callerdata::CallRecord& call);

    // The text the format makes of a call.
    static std::string Expand(std::string_view format, const callerdata::CallRecord& call);

private:
    void notConnected(const std::string& server, const std::string& topic) const;

    callerdata::Settings& m_settings;
    ClientFactory m_factory;
    DebugMessages m_debug;
    std::unique_ptr<platform::DdeClient> m_client;
    std::string m_server;
    std::string m_topic;
};

} // namespace notify

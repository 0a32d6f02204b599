#pragma once

#include "platform/ddeservice.h"

#include <memory>
#include <string>
#include <string_view>

struct sd_bus_slot;

namespace platform {

class SdBusConnection;

// A DDE server on the session bus (the connection outlives it) (names and signatures in ddeaddress.h): the
// object of the topic with the vtable of dde.Conversation, the service's bus name, and the Advise signal.
//
// The bus name is asked for without waiting; when another program holds it already the
// server is not reachable by that name (the program runs once per session, so this is a
// second copy or a foreign program) and answers nobody, quietly.
//
// Every program of the user's session can call it, which is what a DDE server is for; the
// session bus admits only the user's own processes. What arrives is bounded and checked here
// before the handler sees it: texts that are not well-formed UTF-8 get the error
// org.freedesktop.DBus.Error.InvalidArgs, texts longer than DdeService's bounds
// org.freedesktop.DBus.Error.LimitsExceeded.
class SdBusDdeService final : public DdeService {
public:
    // Empty when the connection is closed or the object cannot be exported.
    static std::unique_ptr<SdBusDdeService> create(
        SdBusConnection& connection, std::string_view service, std::string_view topic, Handler& handler);
    ~SdBusDdeService() override;
    SdBusDdeService(const SdBusDdeService&) = delete;
    SdBusDdeService& operator=(const SdBusDdeService&) = delete;

    void advise(std::string_view item, std::string_view data) override;

    const std::string& busName() const { return m_busName; }
    const std::string& objectPath() const { return m_path; }

    // The C entry points of the bus object and of the replies it waits for.
    struct Callbacks;

private:
    SdBusDdeService(SdBusConnection& connection, std::string busName, std::string path, Handler& handler);
    bool exportObject();

    SdBusConnection& m_connection;
    std::string m_busName;
    std::string m_path;
    Handler& m_handler;
    sd_bus_slot* m_object = nullptr;
    sd_bus_slot* m_nameRequest = nullptr;
    sd_bus_slot* m_clientWatch = nullptr;
};

} // namespace platform

#pragma once

#include <string>

namespace dialout {

// The network server as a network client's dial-out reaches it: a client with a server
// connection has the server dial for it ("Anwahl"), with the dial string when the server is to
// dial through its ISDN card, else with none.
class DialServer {
public:
    virtual ~DialServer() = default;
    // True while this copy is a network client with an active server connection.
    virtual bool connected() const = 0;
    virtual void Anwahl(const std::string& number, const std::string& dialTemplate) = 0;
};

// A copy that is no network client.
class NoDialServer final : public DialServer {
public:
    bool connected() const override { return false; }
    void Anwahl(const std::string&, const std::string&) override { }
};

} // namespace dialout

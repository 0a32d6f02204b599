#pragma once

#include "net/networkrole.h"

namespace callerdata {
struct CallerEntry;
struct CallRecord;
struct MsnEntry;
} // namespace callerdata

namespace net {

// The copy's part in sharing one line between the PCs of a network: the server passes its calls
// on, a client takes them from the server.
class NetworkPeer {
public:
    virtual ~NetworkPeer() = default;

    // Starts anew with the network settings (stopping first) and reports the role it took up;
    // None when it did not come up.
    virtual NetworkRole start() = 0;
    // Also called when it never started or stopped already (at every shutdown).
    virtual void stop() = 0;
    virtual bool hasPendingWork() const = 0;
    // Every 30 ticks while it has pending work.
    virtual void tick() = 0;
    // Every minute while it has a role: the daily check of a server, a client's registration.
    virtual void minute() = 0;
    // Server role: hands an announced call to the clients.
    virtual void passOn(const callerdata::CallRecord& call, const callerdata::MsnEntry* msn) = 0;
    // The peers end their ringing too.
    virtual void resetRinging() = 0;
    // Client role: the server's call still rings.
    virtual bool callPending() const = 0;
    // Client role: asks the server to reject its ringing call.
    virtual void rejectAtServer() = 0;
    // Client role: stores a caller-directory entry in the server's directory as well. The
    // directory dialogs call it for every new or changed entry when the settings say so, and
    // from their send button.
    virtual void sendEntryToServer(const callerdata::CallerEntry& entry) = 0;
};

// The copy without a network.
class NoNetwork final : public NetworkPeer {
public:
    NetworkRole start() override { return NetworkRole::None; }
    void stop() override { }
    bool hasPendingWork() const override { return false; }
    void tick() override { }
    void minute() override { }
    void passOn(const callerdata::CallRecord&, const callerdata::MsnEntry*) override { }
    void resetRinging() override { }
    bool callPending() const override { return false; }
    void rejectAtServer() override { }
    void sendEntryToServer(const callerdata::CallerEntry&) override { }
};

} // namespace net

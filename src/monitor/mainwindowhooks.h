#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace monitor {

struct CallRecord;

// The role of the network object: none, the server that passes its calls on, or a client that
// receives them from a server.
enum class NetworkRole { None, Server, Client };

// The places where the main window hands work to the parts that the program gains piece by
// piece: the call list file, the action list, the network object, the dial-out, the note
// library, the directory CD and the extra caller display. An empty hook means that the part is
// not there, and the main window goes on without it, as it does when that part is switched off.
struct MainWindowHooks {
    // The call list file: loaded at start-up, written at shutdown and at the end of a session.
    std::function<void()> loadCallList;
    std::function<void()> saveCallList;

    // The action list with the ringing options: loaded when the window is created, deleted at
    // shutdown.
    std::function<void()> loadActions;
    std::function<void()> deleteActions;

    // The dial-out object: its periodic call on every timer tick, deleted at shutdown.
    std::function<void()> dialOutTick;
    std::function<void()> deleteDialOut;

    // The network object. networkStart creates it anew with the network settings (deleting an
    // existing one first) and reports the role it took up; None when it did not come up.
    std::function<NetworkRole()> networkStart;
    std::function<bool()> networkHasPendingWork;
    std::function<void()> networkTick; // every 30 ticks while it has pending work
    std::function<void()> networkMinute; // every minute, in server role
    std::function<void()> networkResetRinging; // the peers end their ringing too
    std::function<bool()> networkCallPending; // client role: the server's call still rings
    std::function<void()> networkDelete;

    // The note library: enabled when the monitor starts; false when it failed.
    std::function<bool()> quillboxInit;

    // The directory CD program: connected after the window is created; during the start-up
    // phase, tried again every 30 ticks (the third try silently).
    std::function<void()> cdConnect;
    std::function<void(bool silent)> cdTryLink;

    // The extra caller display: refreshed on every tick of the ringing animation; `ended` on
    // the last one (it then closes when it is configured to).
    std::function<void(bool ended)> extraDisplayTick;

    // The list box: filled anew from the calls (command 7799), the user chose another line,
    // the right mouse button on the list, and the colour a line is drawn in (none for the
    // standard colour).
    std::function<void()> rebuildList;
    std::function<void()> listSelectionChanged;
    std::function<void()> listRightClick;
    std::function<std::optional<std::uint32_t>(int line)> lineColour;
};

} // namespace monitor

#pragma once

#include <cstdint>
#include <string>

namespace monitor {

// What the monitor link knows of the call it follows, apart from its CAPI state: the mode of
// the current connection, the caller handed to the note program and the announcement to play
// when the call is rejected. Building a call reads and changes it; the monitor link owns it.
struct MonitorState {
    // MonitorMode
    enum class Mode : std::int32_t {
        Idle = -1, // at creation and after every connection
        NoteDataCall = 0, // a data call for the note program
        OwnOutgoingCall = 1, // a call the program dials itself
        RejectAnnouncement = 2, // answered to play a reject announcement
        RecordAnnouncement = 3, // answered to record an announcement (a call to oneself)
    };

    // NoteCaller holds at most this many characters.
    static constexpr std::size_t NoteCallerLength = 38;

    Mode MonitorMode = Mode::Idle;
    char NoteCaller[40] = {};
    bool RecordArmed = false;
    std::int64_t CreationTime = 0;
    // The card needs an ALERT_REQ before a call may be kept pending (AVM and TELES cards).
    bool AlertFirst = false;
    // A B-channel connection of mode 0, 2 or 3 is up; the main window waits for it to fall.
    bool SendingAnnouncement = false;
    // The announcement played when the current call is rejected; empty: a busy tone.
    std::string AnnouncementFile;
};

} // namespace monitor

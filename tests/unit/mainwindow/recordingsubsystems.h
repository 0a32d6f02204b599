/*
 * Test doubles for the interfaces that make up the main window's Subsystems, plus one for its call
 * handling. Actions, Network and RecordingCalls push entries into one log vector they hold by
 * reference, so a test can read the order of calls across them. The other doubles keep their own
 * records: calls looked up, numbers dialled, programs started, notifications and history lines.
 * Their answers come from public fields a test sets, such as the network role, the launcher's
 * result or the timed reject. parts() and the log references point into this object, so it must
 * outlive every user of them.
 */
#pragma once

#include "callerdata/callrecord.h"
#include "mainwindow/callhandling.h"
#include "mainwindow/subsystems.h"

#include <string>
#include <vector>

namespace monitortest {

// Doubles of the subsystems that write what happened to them into one shared log, in order, and
// answer as the test sets them.
struct RecordingSubsystems {
    // Declared before `actions` and `network`, so it is already constructed when their
    // initialisers bind their references to it.
    std::vector<std::string> log;

    // Loading, unloading and the mute commands are logged. Runs are kept as copies in `ran`, and
    // the ring settings and timed reject are returned from fields the test fills.
    struct Actions final : actions::ActionRunner {
        explicit Actions(std::vector<std::string>& shared)
            : log(shared)
        {
        }
        void load(actions::ActionHost&) override { log.push_back("actions load"); }
        const actions::RingSettings& ringSettings() const override { return ring; }
        // Unloading logs only the bare name, like the network's stop and the saving of the call
        // list, so a shutdown log reads as the names in the order they happened.
        void unload() override { log.push_back("actions"); }
        void run(const callerdata::CallRecord& call) override { ran.push_back(call); }
        std::optional<actions::TimedReject> timedReject() const override { return timed; }
        void muteCd() override { log.push_back("mute"); }
        void deMute() override { log.push_back("de-mute"); }
        void toggleTimedReject() override { log.push_back("timed reject"); }
        void periodic() override { }
        std::vector<std::string>& log;
        std::vector<callerdata::CallRecord> ran;
        std::optional<actions::TimedReject> timed;
        actions::RingSettings ring;
    } actions { log };

    // start() reports whatever role a test puts in `role`; passOn only counts, while the two
    // server requests are logged.
    struct Network final : net::NetworkPeer {
        explicit Network(std::vector<std::string>& shared)
            : log(shared)
        {
        }
        net::NetworkRole start() override { return role; }
        void stop() override { log.push_back("network"); }
        bool hasPendingWork() const override { return false; }
        void tick() override { }
        void minute() override { }
        void passOn(const callerdata::CallRecord&, const callerdata::MsnEntry*) override { ++passed; }
        void resetRinging() override { }
        bool callPending() const override { return false; }
        void rejectAtServer() override { log.push_back("reject at server"); }
        void sendEntryToServer(const callerdata::CallerEntry&) override { log.push_back("entry to server"); }
        std::vector<std::string>& log;
        net::NetworkRole role = net::NetworkRole::None;
        int passed = 0;
    } network { log };

    // Always available; each lookup request is kept as a copy of the call.
    struct Lookup final : net::CdLookup {
        bool available() const override { return true; }
        void connect() override { }
        void tryLink(bool) override { }
        void lookup(const callerdata::CallRecord& call) override { looked.push_back(call); }
        std::vector<callerdata::CallRecord> looked;
    } cdLookup;

    struct Dialler final : dialout::DialOut {
        bool available() const override { return true; }
        void dial(const std::string& number) override { dialled.push_back(number); }
        void tick() override { }
        void release() override { }
        std::vector<std::string> dialled;
    } dialOut;

    // Records every command line it is asked to start and answers with `starts`, so a test can
    // make a start fail.
    struct Launcher final : platform::ProgramLauncher {
        bool start(const std::vector<std::string>& words) override
        {
            started.push_back(words);
            return starts;
        }
        std::vector<std::vector<std::string>> started;
        bool starts = true;
    } launcher;

    struct Notifier final : notify::CallNotifier {
        // Only whether an entry came with the call is recorded, not the entry itself.
        void notify(const callerdata::CallRecord&, const callerdata::CallerEntry* entry) override
        {
            notifiedWithEntry.push_back(entry != nullptr);
        }
        void appendHistory(const std::string& line, const callerdata::CallRecord&) override
        {
            history.push_back(line);
        }
        void endScreenSaver() override { }
        std::vector<bool> notifiedWithEntry;
        std::vector<std::string> history;
    } notifier;

    // Hands out references to the members, in the order Subsystems takes them.
    mainwindow::Subsystems parts() { return { actions, notifier, dialOut, network, cdLookup, launcher }; }
};

// The window's call side, recording what the window asks of it into `log`.
struct RecordingCalls final : mainwindow::CallHandling {
    // Shares the subsystems' log, so the window's list loading and saving interleave with their
    // entries.
    explicit RecordingCalls(std::vector<std::string>& shared)
        : log(shared)
    {
    }
    void loadCallList() override { log.push_back("load call list"); }
    void saveCallList() override { log.push_back("call list"); }
    void rebuildList() override { log.push_back("rebuild"); }
    void listSelectionChanged() override { }
    void listRightClick() override { }
    std::optional<std::uint32_t> lineColour(int) const override { return std::nullopt; }
    void extraDisplayTick(bool) override { }
    std::optional<bool> startNotes() override { return std::nullopt; }
    std::vector<std::string>& log;
};

} // namespace monitortest

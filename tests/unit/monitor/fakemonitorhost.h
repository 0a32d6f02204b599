/*
 * Test doubles for the monitor's collaborators. RecordingNoteLibrary logs each library call as
 * text and returns one settable result. RecordingRecorder collects the bytes stored between start
 * and stop. FakeMonitorHost logs built calls, posted commands, status texts and window requests,
 * and owns one of each double plus a RepeatSuppression. BuildAndAnnounce returns the test's
 * decision, and puts announcementForReject into the state when that file and a decision are both
 * set.
 */
#pragma once

#include "callerdata/settings.h"
#include "monitor/announcementrecorder.h"
#include "monitor/callmonitorhost.h"
#include "monitor/monitorstate.h"
#include "monitor/repeatsuppression.h"
#include "notelib/notelibrary.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace monitortest {

// A note library that records its calls and answers as the test says.
class RecordingNoteLibrary final : public notelib::NoteLibrary {
public:
    // Every entry point goes through record, so each call is logged in order and returns the same
    // result.
    int QuillboxInit() override { return record("QuillboxInit"); }
    int QuillboxStart() override { return record("QuillboxStart"); }
    int QuillboxStop() override { return record("QuillboxStop"); }
    int RCOCallInd(const char* caller, const char* called, const char* name, const char* service) override
    {
        // Caller, called number, name and service are joined with "|" into one logged entry.
        return record(std::string("RCOCallInd ") + caller + "|" + called + "|" + name + "|" + service);
    }
    int RCOConnectInd(const char* caller) override { return record(std::string("RCOConnectInd ") + caller); }
    int RCODataRecvInd() override { return record("RCODataRecvInd"); }
    int RCODataSentInd() override { return record("RCODataSentInd"); }
    int RCODisconnectInd(std::uint16_t reason) override
    {
        return record("RCODisconnectInd " + std::to_string(reason));
    }
    void setDataLine(notelib::NoteDataLine& line) override { dataLine = &line; }
    void releaseDataLine(const notelib::NoteDataLine& line) override
    {
        // Only the line currently held is cleared; releasing any other line leaves dataLine as it
        // is.
        if (dataLine == &line)
            dataLine = nullptr;
    }
    // Each block is copied, because the span may not outlive the call.
    void dataReceived(std::span<const std::uint8_t> block) override { blocks.emplace_back(block.begin(), block.end()); }

    notelib::NoteDataLine* dataLine = nullptr;
    std::vector<std::vector<std::uint8_t>> blocks;

    std::vector<std::string> calls;
    // 1 is the default answer; tests set 0 to make the library refuse.
    int result = 1;

private:
    int record(std::string call)
    {
        calls.push_back(std::move(call));
        return result;
    }
};

class RecordingRecorder final : public monitor::AnnouncementRecorder {
public:
    // started stays true after stop, so a test can tell that a recording ran even after it ended.
    void start() override
    {
        started = true;
        open = true;
    }
    void stop() override
    {
        stopped = true;
        open = false;
    }
    bool isOpen() const override { return open; }
    void store(std::span<const std::uint8_t> data) override
    {
        // Appends, so the bytes of several indications add up in order.
        stored.insert(stored.end(), data.begin(), data.end());
    }

    bool started = false;
    bool stopped = false;
    bool open = false;
    std::vector<std::uint8_t> stored;
};

// The program around a monitor link: it records what the link asks for and answers the build
// of a call with the decision the test sets.
class FakeMonitorHost final : public monitor::CallMonitorHost {
public:
    struct Built {
        std::string caller;
        std::string called;
        unsigned service;
        unsigned addService;
        // True when the incoming call came with an own-number entry (msn not null).
        bool withMsn;
    };

    explicit FakeMonitorHost(callerdata::Settings& settings)
        : m_settings(settings)
    {
    }

    const callerdata::Settings& settings() const override { return m_settings; }
    std::int32_t BuildAndAnnounce(
        const monitor::CallBuilder::Incoming& incoming, monitor::MonitorState& state) override
    {
        built.push_back({ std::string(incoming.callerNumber), std::string(incoming.calledNumber),
            incoming.service, incoming.addService, incoming.msn != nullptr });
        // The file goes into the state only when the test set one and the decision is non-zero.
        if (!announcementForReject.empty() && decision != 0)
            state.AnnouncementFile = announcementForReject;
        return decision;
    }
    void postCommand(int command, std::intptr_t lParam) override { posted.emplace_back(command, lParam); }
    void ResKlingel() override { ++resKlingel; }
    void showMainWindow() override { ++shown; }
    void setStatusText(const std::string& text) override { statusTexts.push_back(text); }
    bool noteForwarding() const override { return forwarding; }
    notelib::NoteLibrary& noteLibrary() override { return notes; }
    monitor::AnnouncementRecorder* recorder() override { return withRecorder ? &recording : nullptr; }
    // The host owns the repeat state, so it survives monitors that are rebuilt over the same host.
    monitor::RepeatSuppression& repeats() override { return m_repeats; }

    std::vector<Built> built;
    std::vector<std::pair<int, std::intptr_t>> posted;
    std::vector<std::string> statusTexts;
    int resKlingel = 0;
    int shown = 0;
    // 0 by default; tests set 1 so that the build asks for an automatic reject.
    std::int32_t decision = 0;
    std::string announcementForReject;
    bool forwarding = false;
    bool withRecorder = false;
    RecordingNoteLibrary notes;
    RecordingRecorder recording;

private:
    // A reference: the settings given to the constructor must outlive the host.
    callerdata::Settings& m_settings;
    monitor::RepeatSuppression m_repeats;
};

} // namespace monitortest

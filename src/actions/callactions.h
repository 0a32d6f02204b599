#pragma once

#include "actions/actionlist.h"
#include "actions/actionrunner.h"
#include "actions/cdmuting.h"
#include "actions/timedrejectcountdown.h"

#include <filesystem>
#include <string>
#include <vector>

namespace callerdata {
struct CallRecord;
}

namespace platform {
class MediaPlayers;
class ProgramLauncher;
class SoundPlayer;
} // namespace platform

namespace actions {

// The action list of the program: Tarvolin.Act read when the window is created, and for every
// call the first rule that matches it run: "*" does nothing, "?number" dials, a .wav file is
// played, anything else is started as a program with the call's data in its words.
//
// Programs start without a shell: the command is split into words first, and $R (caller
// number), $M (called number), $D (service) and $N (caller name) are put into their words as
// they are, so that a name from the directory can never become a command of its own.
class CallActions final : public ActionRunner {
public:
    // The tokens of a command, each replaced at its first occurrence.
    static constexpr const char* CallerToken = "$R";
    static constexpr const char* CalledToken = "$M";
    static constexpr const char* ServiceToken = "$D";
    static constexpr const char* NameToken = "$N";
    // Texts of the messages.
    static constexpr int ConvertedText = 1000;
    static constexpr int FailedText = 1002;
    static constexpr int MessageCaption = 100;
    static constexpr int FailedCaption = 101;

    CallActions(std::filesystem::path programDirectory, platform::ProgramLauncher& launcher,
        platform::SoundPlayer& sound, platform::MediaPlayers& players);

    void load(ActionHost& host) override;
    void unload() override;
    const RingSettings& ringSettings() const override { return m_list.ring; }
    void run(const callerdata::CallRecord& call) override;
    std::optional<TimedReject> timedReject() const override;
    void muteCd() override { m_muting.MuteCd(); }
    void deMute() override { m_muting.CheckDemute(true); }
    void toggleTimedReject() override;
    void periodic() override;

    const CdMuting& muting() const { return m_muting; }
    const TimedRejectCountdown& countdown() const { return m_countdown; }

    const ActionList& list() const { return m_list; }
    // Puts an edited list in place and writes the file.
    bool replace(ActionList list);
    // Writes Tarvolin.Act; false when it could not be written.
    bool Save() const;

    std::filesystem::path filePath() const;

    // The words of `command` for the call, as the program is started with them; none when the
    // call's data would begin a word with '-'.
    static std::vector<std::string> Words(std::string_view command, const callerdata::CallRecord& call);

private:
    void execute(const ActionRule& rule, const callerdata::CallRecord& call);
    void reportFailure(const std::string& action);

    std::filesystem::path m_directory;
    platform::ProgramLauncher& m_launcher;
    platform::SoundPlayer& m_sound;
    platform::MediaPlayers& m_players;
    ActionHost* m_host = nullptr;
    ActionList m_list;
    CdMuting m_muting { m_players, m_list.ring };
    TimedRejectCountdown m_countdown;
};

} // namespace actions

/*
 * Runs the user's action list for calls. load reads Tarvolin.Act from the program directory, adds
 * the special rules in the current language and rewrites the file when older rule lines were met.
 * run matches each call against the list, and execute dials, plays a sound or starts a program.
 * Failures are reported through a message box unless the list switches this off. The timed
 * reject's countdown and the de-muting of music share the list's ring settings, and Save writes
 * them back whenever they change.
 */
#include "actions/callactions.h"

#include "actions/actionhost.h"
#include "actions/actionlistfile.h"
#include "actions/actionmatcher.h"
#include "base/commandwords.h"
#include "base/textformat.h"
#include "callerdata/callrecord.h"
#include "callerdata/linefile.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/programlauncher.h"
#include "platform/services.h"
#include "platform/soundplayer.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <cctype>

namespace actions {

namespace {

// Tarvolin.Act is a few kilobytes; a file larger than this is not one.
constexpr std::size_t MaxFileSize = 1 << 20;

// A file that cannot be opened yields empty text, so Read gives defaults and load still adds the
// four special rules. Text beyond MaxFileSize is not read.
std::string readFile(const std::filesystem::path& path)
{
    callerdata::LineFile file;
    if (!file.Open(path, callerdata::LineFile::Mode::Read))
        return {};
    std::string text(MaxFileSize, '\0');
    text.resize(file.Read(std::as_writable_bytes(std::span(text))));
    return text;
}

// The extension may appear anywhere in the command, in any case: "Ring.WAV" counts, because only
// the command's characters are lowered before comparing with the lowercase extension.
bool isSound(std::string_view command)
{
    constexpr std::string_view Extension = ".wav";
    return std::search(command.begin(), command.end(), Extension.begin(), Extension.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    }) != command.end();
}

// Words joined with single spaces, e.g. {"tune.wav"} gives "tune.wav". It serves as the sound's
// path and as the text of a failure message.
std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

} // namespace

CallActions::CallActions(std::filesystem::path programDirectory, platform::ProgramLauncher& launcher,
    platform::SoundPlayer& sound, platform::MediaPlayers& players)
    : m_directory(std::move(programDirectory))
    , m_launcher(launcher)
    , m_sound(sound)
    , m_players(players)
{
    // Failures the sound player reports itself go through the same message as failures of execute.
    m_sound.setFailureHandler([this](const std::string& file) { reportFailure(file); });
}

std::filesystem::path CallActions::filePath() const
{
    return m_directory / ActionListFile::FileName;
}

void CallActions::load(ActionHost& host)
{
    m_host = &host;
    ActionListFile::ReadResult read = ActionListFile::Read(readFile(filePath()));
    m_list = std::move(read.list);
    const platform::StringTable& strings = *platform::services().strings;
    // The file is only rewritten when it held rules; an empty or missing file is left alone.
    const bool rewrite = read.converted && !m_list.rules.empty();
    if (rewrite) {
        platform::services().messageBox->show(strings.text(ConvertedText), strings.text(MessageCaption),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    }
    // The string_views below point into these strings, so the strings must outlive
    // ensureSpecialRules.
    const std::string specials[ActionList::SpecialCount] = { strings.text(ActionList::SpecialTextIds[0]),
        strings.text(ActionList::SpecialTextIds[1]), strings.text(ActionList::SpecialTextIds[2]),
        strings.text(ActionList::SpecialTextIds[3]) };
    const std::string_view specialTexts[ActionList::SpecialCount] = { specials[0], specials[1], specials[2],
        specials[3] };
    m_list.ensureSpecialRules(specialTexts);
    // Saving after ensureSpecialRules puts the special rules into the rewritten file too.
    if (rewrite)
        Save();
}

void CallActions::unload()
{
    m_sound.stop();
    // The music the program turned down is the user's again when the program ends.
    m_muting.RestoreCd();
    // With no host, later dials, window showing and title changes are skipped.
    m_host = nullptr;
}

std::optional<TimedReject> CallActions::timedReject() const
{
    if (!m_countdown.active())
        return std::nullopt;
    const RingSettings& ring = m_list.ring;
    TimedReject timed { ring.TempRejectNumber, std::nullopt };
    // The announcement is only given when the ring flags ask for it and a file is named.
    if ((ring.RingFlags & RingSettings::TimedRejectFile) != 0 && !ring.TempRejectFile.empty())
        timed.announcement = ring.TempRejectFile;
    return timed;
}

void CallActions::toggleTimedReject()
{
    if (m_host == nullptr)
        return;
    if (m_countdown.active()) {
        m_host->setTitle(m_countdown.stop());
        return;
    }
    // The dialog works on a copy, so a cancelled or invalid choice leaves the list unchanged. Zero
    // minutes or no number starts nothing.
    RingSettings ring = m_list.ring;
    if (!m_host->chooseTimedReject(ring) || ring.TempRejectNumber.empty() || ring.TempRejectMinutes <= 0)
        return;
    m_list.ring = ring;
    // The current title is handed to the countdown, which replaces it while it runs; the title
    // that stop returns is put back on the window when it is switched off.
    m_host->setTitle(
        m_countdown.start(m_list.ring.TempRejectMinutes, platform::services().clock->now(), m_host->title()));
    // The chosen number, minutes and announcement are kept in Tarvolin.Act.
    Save();
}

void CallActions::periodic()
{
    if (m_host != nullptr) {
        if (const auto title = m_countdown.step(platform::services().clock->now()))
            m_host->setTitle(*title);
    }
    // Runs even without a host, so the timer can still ask about de-muting.
    m_muting.CheckDemute(false);
}

bool CallActions::replace(ActionList list)
{
    m_list = std::move(list);
    return Save();
}

bool CallActions::Save() const
{
    const std::string text = ActionListFile::Write(m_list);
    return callerdata::LineFile::ReplaceWhole(filePath(), std::as_bytes(std::span(text)));
}

std::vector<std::string> CallActions::Words(std::string_view command, const callerdata::CallRecord& call)
{
    const std::string service = std::to_string(call.Service);
    const base::CommandToken tokens[] = { { CallerToken, call.callerNumber() }, { CalledToken, call.calledNumber() },
        { ServiceToken, service }, { NameToken, call.callerName() } };
    return base::commandWords(command, tokens);
}

void CallActions::run(const callerdata::CallRecord& call)
{
    const platform::StringTable& strings = *platform::services().strings;
    // The markers are taken in the current language, the same texts load used for the special
    // rules.
    const std::string unknown = strings.text(ActionList::SpecialTextIds[ActionList::Unknown]);
    const std::string suppressed = strings.text(ActionList::SpecialTextIds[ActionList::SuppressedIsdn]);
    const ActionMatcher matcher(unknown, suppressed);
    if (const auto index = matcher.match(m_list, ActionMatcher::FromRecord(call)))
        execute(m_list.rules[*index], call);
}

void CallActions::execute(const ActionRule& rule, const callerdata::CallRecord& call)
{
    const std::string_view command = rule.command();
    if (command.empty() || command.starts_with('*'))
        return;
    if (command.starts_with('?')) {
        if (m_host != nullptr)
            m_host->dial(std::string(command.substr(1)));
        return;
    }
    const std::vector<std::string> words = Words(command, call);
    // When Words yields nothing, the raw command is what the failure message shows.
    const std::string text = words.empty() ? std::string(command) : joined(words);
    bool ok = false;
    if (isSound(command)) {
        // The sound is to be heard: the music turned down for the call comes back first.
        m_muting.RestoreCd();
        std::filesystem::path file(text);
        // A relative sound path is taken from the program directory.
        if (file.is_relative())
            file = m_directory / file;
        // No words means the call's data was refused, so nothing is played and the failure is
        // reported.
        ok = !words.empty() && m_sound.play(file);
    } else {
        ok = m_launcher.start(words);
    }
    if (!ok)
        reportFailure(text);
}

void CallActions::reportFailure(const std::string& action)
{
    // The flag silences failures from both execute and the sound player.
    if ((m_list.ring.RingFlags & RingSettings::NoActionErrors) != 0)
        return;
    if (m_host != nullptr)
        m_host->showWindow();
    const platform::StringTable& strings = *platform::services().strings;
    platform::services().messageBox->show(base::formatText(strings.text(FailedText), { action }),
        strings.text(FailedCaption), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

} // namespace actions

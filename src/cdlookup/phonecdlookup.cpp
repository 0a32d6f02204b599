/*
 * Looks callers up in a telephone-directory program over DDE. It starts or reaches the program,
 * sends the caller's number as a query, reads the result file the program writes into its
 * directory, and then shows the result, stores it, or sends a wider query. Lookups run one at a
 * time: further calls wait in m_queue and are taken up through the posted m_nextCall. Starting is
 * asynchronous: start checks the installation and connects, m_connectTimer polls, and finishStart
 * answers every callback gathered in m_whenStarted. Each query's acknowledgement posts
 * m_completion, so completed runs from the event loop; the windows' actions and the settings
 * dialog call back into this object.
 */
#include "cdlookup/phonecdlookup.h"

#include "base/fixedtext.h"
#include "base/textformat.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/settings.h"
#include "cdlookup/cdqueryvariation.h"
#include "cdlookup/cdresultreader.h"
#include "cdlookup/lookupwindow.h"
#include "dialogs/dialoghost.h"
#include "platform/messagebox.h"
#include "platform/programlauncher.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <fstream>

namespace cdlookup {

namespace {

// The strings of the lookup's texts and captions.
constexpr int CaptionProgram = 101;
constexpr int CaptionMissing = 103;
constexpr int CaptionCd = 107;
constexpr int TextLooking = 2123;
constexpr int TextFirstVariation = 2124;
constexpr int TextNoProgramFile = 4013;
constexpr int TextInsertKlickTel = 4014;
constexpr int TextNotStarted = 4015;
constexpr int TextNoConnectionFirst = 4018;
// The strings from TextNoConnectionFirst to TextNoConnectionLast, both included, are joined into
// one warning by warnNoConnection.
constexpr int TextNoConnectionLast = 4022;
constexpr int TextNotFound = 4024;
constexpr int TextNoProgram = 4004;
// The strings from TextDisplayUntilClosed up to, but not including, TextDisplaySeconds are the
// fixed display-time choices; TextDisplaySeconds is a format for the seconds.
constexpr int TextDisplayUntilClosed = 4009;
constexpr int TextDisplaySeconds = 4012;
constexpr int TextProgramFilter = 4031;
constexpr int TextAllFilter = 4032;
constexpr int TextInsertDInfo = 4030;
// The text of the later variations, which the string table does not hold.
constexpr std::string_view TextLaterVariation = "Versuche mit %s";

// The file a directory program answered with, read no further than the reader looks.
std::optional<std::string> readFile(const std::filesystem::path& path)
{
    // Reads at most one byte more than MaxFileSize, so an oversized file is still rejected by the
    // reader without being read whole.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(CdResultReader::MaxFileSize + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount gives the bytes actually read, even when a short file makes read fail.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

} // namespace

// The timer and both queued callbacks are made once and bound to this object; m_nextCall calls
// next without a call, so it takes the next one from the queue.
PhoneCdLookup::PhoneCdLookup(callerdata::Settings& settings, platform::EventLoop& loop,
    platform::ProgramLauncher& launcher, ClientFactory clients, LookupWindow& window,
    const callerdata::AreaLookup& areas)
    : m_settings(settings)
    , m_loop(loop)
    , m_launcher(launcher)
    , m_clients(std::move(clients))
    , m_window(window)
    , m_areas(areas)
    , m_connectTimer(loop.timer([this] { connectTick(); }))
    , m_completion(loop.queue([this] { completed(); }))
    , m_nextCall(loop.queue([this] { next(std::nullopt); }))
{
}

PhoneCdLookup::~PhoneCdLookup() = default;

std::filesystem::path PhoneCdLookup::programPath() const
{
    return std::filesystem::path(std::string(base::fixedText(m_settings.CdPath)));
}

bool PhoneCdLookup::available() const
{
    // Start mode 3 makes the lookup unavailable to connect and tryLink; next checks only the path.
    return !base::fixedText(m_settings.CdPath).empty() && m_settings.CdStartMode != 3;
}

std::string PhoneCdLookup::text(int id) const
{
    // Without a string table every text is empty.
    return platform::services().strings ? platform::services().strings->text(id) : std::string();
}

void PhoneCdLookup::message(const std::string& text, int caption) const
{
    // Without a message box service the message is dropped.
    if (platform::services().messageBox)
        platform::services().messageBox->show(
            text, this->text(caption), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

std::string PhoneCdLookup::areaForm(std::string_view number) const
{
    return m_areas.Parenthesised(number,
        m_settings.AreaCodeInParentheses != 0 ? callerdata::AreaLookup::Parentheses::On
                                              : callerdata::AreaLookup::Parentheses::Off);
}

// --- start and connection ------------------------------------------------------------------

void PhoneCdLookup::connect()
{
    // Only start mode 0 starts the program at once, silently and without using the outcome.
    if (available() && m_settings.CdStartMode == 0)
        start(Messages::Off, [](bool) {});
}

void PhoneCdLookup::tryLink(bool withMessages)
{
    // Does nothing when the conversation is already live.
    if (!available() || m_settings.CdStartMode != 0 || (m_client && m_client->connected()))
        return;
    start(withMessages ? Messages::On : Messages::Off, [](bool) {});
}

void PhoneCdLookup::start(Messages messages, std::function<void(bool)> then)
{
    // A start already under way answers this one too when it is done.
    if (m_starting) {
        // Messages are shown if any of the joined requests asked for them; every callback is
        // answered by the same finishStart.
        if (messages == Messages::On)
            m_startMessages = Messages::On;
        m_whenStarted.push_back(std::move(then));
        return;
    }
    // A nonzero CdOption1 skips the CD check, matching noCdCheck in apply.
    m_installation = CdInstallation::Check(programPath(),
        m_settings.CdOption1 != 0 ? CdInstallation::CdCheck::Off : CdInstallation::CdCheck::On);
    // The client is made anew only when there is none or the product has changed, using the
    // product's service and topic.
    if (!m_client || m_product != m_installation.product) {
        const CdProduct& product = CdProduct::of(m_installation.product);
        m_client = m_clients ? m_clients(product.service, product.topic) : nullptr;
        m_product = m_installation.product;
    }
    // This failure comes before m_starting is set, so a later start tries again instead of
    // waiting.
    if (!m_client) {
        then(false);
        return;
    }
    m_starting = true;
    m_startMessages = messages;
    m_connectTries = 0;
    m_launched = false;
    m_whenStarted.push_back(std::move(then));
    // A live conversation is reused; the CD is checked all the same.
    if (m_client->connected()) {
        if (!m_installation.found && messages == Messages::On)
            warnNoCd(m_installation.product);
        finishStart(m_installation.found);
        return;
    }
    // Whether a copy runs is known once the bus has answered who owns its name: the first
    // tick decides whether it has to be started.
    m_client->connect();
    // connect may succeed at once; otherwise the timer polls every ConnectPeriod.
    if (m_client->connected())
        linked();
    else
        m_connectTimer->start(ConnectPeriod);
}

void PhoneCdLookup::linked()
{
    if (!m_installation.found) {
        if (m_startMessages == Messages::On)
            warnNoCd(m_installation.product);
        finishStart(false);
        return;
    }
    // The D-Info programs get DInfoOpening first, sent without waiting for its answer; KlickTel
    // gets no such command.
    if (m_installation.product != CdProduct::Kind::KlickTel98)
        m_client->execute(DInfoOpening, {});
    finishStart(true);
}

void PhoneCdLookup::connectTick()
{
    // Every tick counts, the first included, so ConnectTries bounds the wait from the first tick
    // on, launch included.
    ++m_connectTries;
    if (m_client && m_client->connected()) {
        linked();
        return;
    }
    // The first tick without a connection launches the program, but only after the CD and the
    // program file have been checked; m_launched keeps it to one launch for each start.
    if (m_connectTries == 1 && !m_launched) {
        const bool messages = m_startMessages == Messages::On;
        if (!m_installation.found) {
            if (messages)
                warnNoCd(m_installation.product);
            finishStart(false);
            return;
        }
        std::error_code error;
        const std::filesystem::path program = programPath();
        if (!std::filesystem::is_regular_file(program, error)) {
            if (messages)
                message(text(TextNoProgramFile), CaptionMissing);
            finishStart(false);
            return;
        }
        std::vector<std::string> words { program.string() };
        // Only the D-Info programs are launched with "/DDE".
        if (m_installation.product != CdProduct::Kind::KlickTel98)
            words.emplace_back("/DDE");
        if (!m_launcher.start(words)) {
            if (messages)
                message(base::formatText(text(TextNotStarted), { std::string_view(words.front()) }),
                    CaptionProgram);
            finishStart(false);
            return;
        }
        m_launched = true;
        return;
    }
    // Ticks after the launch just wait for the connection until ConnectTries runs out.
    if (m_connectTries >= ConnectTries) {
        if (m_startMessages == Messages::On)
            warnNoConnection();
        finishStart(false);
    }
}

void PhoneCdLookup::finishStart(bool connected)
{
    // The timer stops and m_starting clears before the callbacks run. The swap gives any start
    // made from a callback a fresh list, so no callback runs twice.
    m_connectTimer->stop();
    m_starting = false;
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(m_whenStarted);
    for (auto& then : waiting)
        then(connected);
}

void PhoneCdLookup::warnNoConnection()
{
    std::string warning;
    for (int id = TextNoConnectionFirst; id <= TextNoConnectionLast; ++id)
        warning += text(id);
    message(warning, CaptionProgram);
}

void PhoneCdLookup::warnNoCd(CdProduct::Kind product)
{
    // A zero CdMessageNoCd turns this warning off for every caller.
    if (m_settings.CdMessageNoCd == 0)
        return;
    message(text(product == CdProduct::Kind::KlickTel98 ? TextInsertKlickTel : TextInsertDInfo), CaptionCd);
}

// --- the lookup ----------------------------------------------------------------------------

void PhoneCdLookup::lookup(const callerdata::CallRecord& call)
{
    next(call);
}

void PhoneCdLookup::next(std::optional<callerdata::CallRecord> call)
{
    // Without a given call, as when posted through m_nextCall, the next one waits in the queue.
    if (!call)
        call = m_queue.Pop();
    if (!call)
        return;
    const std::string number(call->callerNumber());
    // Numbers are compared by their first MaxProgressNumber characters. A call whose number is
    // already being looked up is not started, and the next waiting call is tried from the event
    // loop.
    if (std::ranges::find(m_inProgress, number.substr(0, MaxProgressNumber)) != m_inProgress.end()) {
        m_nextCall->post();
        return;
    }
    if (m_call) {
        // A running lookup that the user cancelled is ended here; otherwise the new call waits in
        // the queue.
        if (m_cancelled || (m_progress && m_progress->cancelled()))
            endLookup();
        else
            m_queue.Push(*call);
        return;
    }
    if (base::fixedText(m_settings.CdPath).empty())
        return;
    // m_call is set before the start finishes, so calls arriving meanwhile are queued. A failed
    // start clears it again, and m_inProgress is untouched because beginQuery never ran.
    m_call = *call;
    start(Messages::On, [this](bool connected) {
        if (connected)
            beginQuery();
        else
            m_call.reset();
    });
}

void PhoneCdLookup::beginQuery()
{
    const std::string number(m_call->callerNumber());
    showProgress(base::formatText(text(TextLooking), { std::string_view(areaForm(number)) }));
    // The entry is removed again by endLookup.
    m_inProgress.push_back(number.substr(0, MaxProgressNumber));
    m_attempt = 1;
    m_cancelled = false;
    sendQuery(number);
}

void PhoneCdLookup::sendQuery(const std::string& query)
{
    // An answer left from an earlier query must not be taken for this one's.
    std::error_code error;
    // A missing file is no error here; the error code is ignored.
    std::filesystem::remove(
        CdInstallation::directoryOf(programPath()) / CdProduct::of(m_installation.product).resultFile, error);
    m_acknowledged = false;
    // The answer is only recorded, and the completion is posted rather than called, so completed
    // runs later from the event loop and not inside the client's callback.
    m_client->execute(std::string(QueryCommand) + query, [this](platform::DdeClient::Result result) {
        m_acknowledged = result == platform::DdeClient::Result::Acknowledged;
        m_completion->post();
    });
}

void PhoneCdLookup::completed()
{
    if (!m_call)
        return;
    // A cancel in the progress window is noticed only when an answer arrives.
    if (m_progress && m_progress->cancelled())
        m_cancelled = true;
    Outcome outcome = Outcome::NothingFound;
    if (!m_cancelled)
        outcome = readResults();
    // m_attempt below 1 means readResults already showed "not found". The lookup also ends after
    // the fifth attempt or on cancel, and the next waiting call is then taken up.
    if (outcome == Outcome::Handled || m_attempt < 1 || m_attempt >= CdQueryVariation::MaxAttempts
        || m_cancelled) {
        endLookup();
        m_nextCall->post();
        return;
    }
    const std::string number(m_call->callerNumber());
    // Shorter numbers are not varied, as CdQueryVariation requires.
    if (number.size() < 5) {
        endLookup();
        return;
    }
    // For example, KlickTel with "0201123456" after attempt 1 asks "020112345*" as attempt 2.
    const CdQueryVariation::Query query = CdQueryVariation::Next(number, m_attempt, m_installation.product);
    const std::string shown = areaForm(query.text);
    // The first variation's text comes from the string table; later ones use the fixed text.
    showProgress(m_attempt == 1 ? base::formatText(text(TextFirstVariation), { std::string_view(shown) })
                                : base::formatText(TextLaterVariation, { std::string_view(shown) }));
    m_attempt = query.attempt;
    // Only a new connect is asked for; the query is sent all the same.
    if (!m_client->connected())
        m_client->connect();
    sendQuery(query.text);
}

PhoneCdLookup::Outcome PhoneCdLookup::readResults()
{
    const std::filesystem::path file
        = CdInstallation::directoryOf(programPath()) / CdProduct::of(m_installation.product).resultFile;
    std::vector<CdResultEntry> entries;
    // Without an acknowledgement the result file is not read, and the attempt counts as finding
    // nothing.
    if (m_acknowledged) {
        if (const std::optional<std::string> bytes = readFile(file)) {
            CdResultReader::PhoneFormats formats;
            const auto charset = m_installation.product == CdProduct::Kind::DInfo30 ? CdResultReader::Charset::Oem
                                                                                  : CdResultReader::Charset::Ansi;
            if (auto read = CdResultReader::Read(*bytes, formats, charset))
                entries = std::move(*read);
        }
    }
    if (entries.empty()) {
        // Before the last attempt, or when quiet (CdOption2), nothing is shown so that completed
        // widens the query or ends silently. After the last attempt the "not found" window
        // appears, and m_attempt 0 makes completed end the lookup.
        if (m_attempt < CdQueryVariation::MaxAttempts || m_settings.CdOption2 != 0)
            return Outcome::NothingFound;
        m_attempt = 0;
        m_shownCall = m_call;
        showResult(std::nullopt);
        return Outcome::NothingFound;
    }
    m_shownCall = m_call;
    // With several entries the user chooses in the selection window.
    if (entries.size() > 1) {
        m_entries = std::move(entries);
        showSelection();
        return Outcome::Handled;
    }
    // Automatic assignment (CdOption3) takes only an exact match: the first attempt, or any
    // attempt for D-Info 3.0, whose variations end in "0".
    const bool exact = m_attempt == 1 || m_installation.product == CdProduct::Kind::DInfo30;
    if (m_settings.CdOption3 != 0 && exact) {
        const CdResultEntry& entry = entries.front();
        store(CdResultEntry::assignedName(entry.field1, entry.field2, entry.field3), entry.addressText());
        return Outcome::Handled;
    }
    // The window gets its copy before the entries move into m_entries, where assignName finds the
    // single entry for its address.
    showResult(entries.front());
    m_entries = std::move(entries);
    return Outcome::Handled;
}

void PhoneCdLookup::endLookup()
{
    if (m_call) {
        const std::string number(m_call->callerNumber());
        // std::erase removes every equal entry, so duplicates of the number go too.
        std::erase(m_inProgress, number.substr(0, MaxProgressNumber));
    }
    // The window is closed before the procedure object it was opened with is destroyed.
    m_progressWindow.reset();
    m_progress.reset();
    m_attempt = 0;
    m_cancelled = false;
    m_call.reset();
}

// --- the windows ---------------------------------------------------------------------------

void PhoneCdLookup::showProgress(const std::string& text)
{
    // After a cancel the progress window is neither updated nor reopened.
    if (m_progress && m_progress->cancelled())
        return;
    if (m_progressWindow) {
        m_progressWindow->setText(dialogs::CdProgressDialog::Text, text);
        return;
    }
    m_progress = std::make_unique<dialogs::CdProgressDialog>(text);
    m_progressWindow = m_window.openDialog(dialogs::CdProgressDialog::TemplateId, *m_progress);
}

void PhoneCdLookup::showResult(std::optional<CdResultEntry> entry)
{
    // Earlier windows close before m_result is replaced, since they may still refer to the old
    // procedure.
    m_selectionWindow.reset();
    m_resultWindow.reset();
    m_result = std::make_unique<dialogs::CdResultDialog>(
        entry ? std::optional(entry->windowTexts()) : std::nullopt, text(TextNotFound),
        static_cast<dialogs::CdResultDialog::Actions&>(*this));
    m_resultWindow = m_window.openDialog(dialogs::CdResultDialog::TemplateId, *m_result);
    // The display time: 0 keeps the window, 1 as long as the extra caller display, k from 2
    // on k - 1 seconds.
    const std::uint32_t time = m_settings.CdDisplayTime;
    if (time == 0 || !m_resultWindow)
        return;
    // For example, time 1 with 10 animation ticks gives (10 + 3) * 150 = 1950 ms, time 5 gives
    // 4000 ms, and any value above 30 is capped at 29 seconds.
    const int milliseconds = time == 1 ? (m_window.animationTicks() + 3) * 150
                                       : static_cast<int>(std::min<std::uint32_t>(time, 30) - 1) * 1000;
    // Each shown result gets a new timer, which replaces the previous one; on expiry it ends the
    // window as if cancelled.
    m_resultTimer = m_loop.timer([this] {
        m_resultTimer->stop();
        if (m_resultWindow)
            m_resultWindow->end(dialogs::DialogHost::Cancel);
    });
    m_resultTimer->start(milliseconds);
}

void PhoneCdLookup::showSelection()
{
    m_resultWindow.reset();
    m_selectionWindow.reset();
    std::vector<std::string> lines;
    for (const CdResultEntry& entry : m_entries)
        lines.push_back(entry.selectionLine());
    m_selection = std::make_unique<dialogs::CdSelectionDialog>(
        std::move(lines), static_cast<dialogs::CdSelectionDialog::Actions&>(*this));
    m_selectionWindow = m_window.openDialog(dialogs::CdSelectionDialog::TemplateId, *m_selection);
}

void PhoneCdLookup::copyText(const std::string& text)
{
    m_window.copyToClipboard(text);
}

void PhoneCdLookup::assignName(
    const std::string& name, const std::string& firstName, const std::string& third)
{
    // The address goes with the name only when m_entries holds exactly one entry.
    const CdResultEntry* shown = m_entries.size() == 1 ? &m_entries.front() : nullptr;
    store(CdResultEntry::assignedName(name, firstName, third), shown ? shown->addressText() : std::string());
}

void PhoneCdLookup::copyEntry(std::size_t index)
{
    // An index outside the entries is ignored, here and in assignEntry.
    if (index >= m_entries.size())
        return;
    std::string text;
    // Empty texts are left out, and the rest are joined by "\r\n" and cut to MaxClipboardText.
    for (const std::string& line : m_entries[index].windowTexts()) {
        if (line.empty())
            continue;
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    m_window.copyToClipboard(text.substr(0, dialogs::CdResultDialog::MaxClipboardText));
}

void PhoneCdLookup::assignEntry(std::size_t index)
{
    if (index >= m_entries.size())
        return;
    const CdResultEntry& entry = m_entries[index];
    store(CdResultEntry::assignedName(entry.field1, entry.field2, entry.field3), entry.addressText());
}

void PhoneCdLookup::store(const std::string& name, const std::string& address)
{
    // Stores for the call whose result is shown, since m_call may already be cleared or belong to
    // a later lookup.
    const std::optional<callerdata::CallRecord>& call = m_shownCall;
    // An empty name stores nothing.
    if (!call || name.empty())
        return;
    callerdata::CallerDirectory& directory = m_settings.directory();
    const callerdata::CallerDirectory::CallDetails details { call->callerNumber(), name,
        static_cast<std::int16_t>(call->Service), static_cast<std::int16_t>(call->AddService),
        static_cast<std::int16_t>(call->AutoReject), call->CallTime };
    const callerdata::CallerEntry* stored
        = directory.AssignFromCall(details, callerdata::CallerDirectory::CallOrigin::Local);
    if (!stored)
        return;
    // The address goes with the name unless the entry already keeps notes of its own.
    if (stored->notes().empty() && !address.empty()) {
        callerdata::CallerEntry entry = *stored;
        base::setFixedText(entry.Notes, address);
        directory.AddOrReplace(entry);
    }
    // The directory is saved and the call list refreshed after every store that found an entry.
    directory.SaveDirectory();
    m_window.refreshNames();
}

// --- the settings --------------------------------------------------------------------------

void PhoneCdLookup::editSettings()
{
    dialogs::CdSettingsDialog::Values values;
    values.path = std::string(base::fixedText(m_settings.CdPath));
    values.startMode = m_settings.CdStartMode;
    values.cdMessage = m_settings.CdMessageNoCd != 0;
    values.noCdCheck = m_settings.CdOption1 != 0;
    values.quiet = m_settings.CdOption2 != 0;
    values.displayTime = m_settings.CdDisplayTime;
    values.manualOnly = m_settings.CdManualQuery != 0;
    values.assignAutomatically = m_settings.CdOption3 != 0;
    // Until closed, as long as the animation, one second, then 2 to 30 seconds.
    std::vector<std::string> times;
    // The list's positions follow CdDisplayTime: after the fixed choices, position k from 2 on
    // means k - 1 seconds, as showResult computes.
    for (int id = TextDisplayUntilClosed; id < TextDisplaySeconds; ++id)
        times.push_back(text(id));
    for (int seconds = 2; seconds <= 30; ++seconds)
        times.push_back(base::formatText(text(TextDisplaySeconds), { std::int64_t { seconds } }));
    dialogs::CdSettingsDialog dialog(
        values, std::move(times), static_cast<dialogs::CdSettingsDialog::Actions&>(*this));
    // The settings are taken over only when the dialog ends with Ok.
    if (m_window.runDialog(dialogs::CdSettingsDialog::TemplateId, dialog) == dialogs::DialogHost::Ok)
        apply(dialog.values());
}

void PhoneCdLookup::apply(const dialogs::CdSettingsDialog::Values& values)
{
    base::setFixedText(m_settings.CdPath, values.path);
    m_settings.CdStartMode = values.startMode;
    m_settings.CdMessageNoCd = values.cdMessage ? 1 : 0;
    m_settings.CdOption1 = values.noCdCheck ? 1 : 0;
    m_settings.CdOption2 = values.quiet ? 1 : 0;
    m_settings.CdDisplayTime = values.displayTime;
    m_settings.CdManualQuery = values.manualOnly ? 1 : 0;
    m_settings.CdOption3 = values.assignAutomatically ? 1 : 0;
    // Marks the changed settings as needing to be saved.
    m_settings.markDirty();
}

std::optional<std::string> PhoneCdLookup::chooseProgram()
{
    return m_window.chooseProgram({ text(TextProgramFilter) + " (*)", text(TextAllFilter) + " (*)" });
}

std::string PhoneCdLookup::installationStatus(const std::string& path, bool noCdCheck)
{
    // Answers with the missing-program text, the text asking for the CD, or the product's name.
    if (!programExists(path))
        return text(TextNoProgramFile);
    const CdInstallation::Result result
        = CdInstallation::Check(path, noCdCheck ? CdInstallation::CdCheck::Off : CdInstallation::CdCheck::On);
    if (!result.found)
        return text(result.product == CdProduct::Kind::KlickTel98 ? TextInsertKlickTel : TextInsertDInfo);
    return text(CdProduct::of(result.product).nameString);
}

bool PhoneCdLookup::programExists(const std::string& path)
{
    std::error_code error;
    // The error-code overload keeps a bad path from throwing; an empty path counts as no program.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void PhoneCdLookup::startNow(const dialogs::CdSettingsDialog::Values& values)
{
    // The start button tries the settings as the dialog shows them: they are taken over, as
    // the program they start is the one the user means.
    apply(values);
    start(Messages::On, [](bool) {});
}

void PhoneCdLookup::warnNoProgram()
{
    message(text(TextNoProgram), CaptionMissing);
}

} // namespace cdlookup

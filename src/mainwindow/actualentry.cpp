/*
 * Edits the selected call of the call list through the caller dialog and serves that dialog's
 * requests. run() copies the selected record and fills the dialog from it with FieldsFor(). On OK
 * it hands the choice to accept(), which rewrites the record, appends the call note, stores the
 * caller in the directory and saves the directory; the changed record then replaces the call
 * wherever it now stands. run() sets m_calledNumber and m_service before the dialog opens, and
 * configure() later edits that own number. dial() and lookUp() share checkedNumber() and post
 * commands to the window rather than acting themselves.
 */
#include "mainwindow/actualentry.h"

#include "base/fixedtext.h"
#include "base/textformat.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "cdlookup/cdinstallation.h"
#include "dialogs/ownnumberdialog.h"
#include "dialout/dialnumbercheck.h"
#include "mainwindow/callnotesfile.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "mainwindow/timeformat.h"
#include "monitor/commandids.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <cstring>
#include <system_error>

namespace mainwindow {

namespace {

std::string text(int id)
{
    return platform::services().strings->text(id);
}

std::string timeText(std::uint32_t time)
{
    // The time is formatted in local time with the string table's call-time format.
    return formatTime(text(ActualEntry::CallTimeFormatId), platform::services().clock->localTime(time));
}

bool sameCall(const callerdata::CallRecord& a, const callerdata::CallRecord& b)
{
    // Compares all CallRecord::Size bytes, so a call matches only when every field, time and names
    // included, is equal.
    return std::memcmp(a.bytes().data(), b.bytes().data(), callerdata::CallRecord::Size) == 0;
}

} // namespace

ActualEntry::ActualEntry(MainWindow& window, MainWindowView& view, callerdata::Settings& settings,
    Subsystems parts, std::filesystem::path programDirectory, const callerdata::AreaLookup& areas)
    : m_window(window)
    , m_view(view)
    , m_settings(settings)
    , m_parts(parts)
    , m_programDirectory(std::move(programDirectory))
    , m_areas(areas)
{
}

std::string ActualEntry::calledText(const callerdata::CallRecord& record) const
{
    std::string called(record.calledNumber());
    // A called number "123456" whose MSN has the short name "Office" shows as "123456 (Office)".
    const callerdata::MsnEntry* msn = m_settings.FindMsnEntry(record.calledNumber(), record.Service);
    if (msn != nullptr && !msn->shortName().empty())
        called += " (" + std::string(msn->shortName()) + ")";
    return called;
}

dialogs::CallerDialog::Fields ActualEntry::FieldsFor(const callerdata::CallRecord& record)
{
    dialogs::CallerDialog::Fields fields;
    fields.number = m_areas.Parenthesised(record.callerNumber(),
        m_settings.AreaCodeInParentheses != 0 ? callerdata::AreaLookup::Parentheses::On
                                              : callerdata::AreaLookup::Parentheses::Off);
    fields.name = record.callerName();
    // CAPI 2.0 shows one service value; CAPI 1.1 shows the service and the additional service.
    fields.service = m_window.control().capi20()
        ? base::formatText(text(Capi20ServiceId), { std::int64_t { record.Service } })
        : base::formatText(
            text(Capi11ServiceId), { std::int64_t { record.Service }, std::int64_t { record.AddService } });
    fields.called = calledText(record);

    const callerdata::CallerEntry* entry = record.directoryEntry(m_settings.directory());
    // A repeat caller gets the count and previous call, a single call only its own time; with
    // CallTime 0 and no such entry the statistics stay empty.
    if (entry != nullptr && entry->CallCount > 1)
        fields.statistics = base::formatText(
            text(CallsPreviousAtId), { std::int64_t { entry->CallCount }, timeText(entry->PreviousCall) });
    else if (record.CallTime != 0u)
        fields.statistics = base::formatText(text(OneCallAtId), { timeText(record.CallTime) });
    // The check box shows the caller's mark whatever the count: OK stores the box, so a box left
    // clear for a marked caller would take the mark away without the user having touched it.
    fields.reject = entry != nullptr ? entry->Reject != 0 : record.AutoReject != 0;
    if (entry != nullptr)
        fields.notes = entry->notes();
    if (record.isRejectedByCommand())
        fields.rejectedMark = text(RejectedId);

    const cdlookup::CdInstallation::Result cd = cdlookup::CdInstallation::Check(
        base::fixedText(m_settings.CdPath), cdlookup::CdInstallation::CdCheck::Off);
    // The query button appears only for a KlickTel98 installation, which is checked here without
    // the CD check.
    if (!base::fixedText(m_settings.CdPath).empty() && cd.product == cdlookup::CdProduct::Kind::KlickTel98)
        fields.queryButton = KlickTelButton;
    fields.focusName = record.callerName().starts_with('<');
    return fields;
}

void ActualEntry::run()
{
    const int selection = m_view.listSelection();
    monitor::CallList& list = m_window.callList();
    // No selection (-1) or an index beyond the list does nothing.
    if (selection < 0 || static_cast<std::size_t>(selection) >= list.count())
        return;
    // A copy: calls that come in while the dialog is open are appended to the list, which may
    // move its elements.
    const callerdata::CallRecord original = list.at(static_cast<std::size_t>(selection));
    // Kept for configure(), which runs while the dialog is open.
    m_calledNumber = original.calledNumber();
    m_service = original.Service;

    dialogs::CallerDialog dialog(FieldsFor(original), *this);
    // Any answer but OK leaves the list and the directory untouched.
    if (m_window.runDialog(dialogs::CallerDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return;

    callerdata::CallRecord changed = original;
    accept(changed, dialog.choice());

    // The line is replaced where the call still is; the list may have lost old calls meanwhile.
    std::size_t index = static_cast<std::size_t>(selection);
    // If the selection was 5 and two old calls were dropped meanwhile, index 5 no longer matches
    // and the search finds the call at 3. If the call is gone, index equals count and no line is
    // replaced, though accept() has already stored the directory.
    if (index >= list.count() || !sameCall(list.at(index), original)) {
        index = list.count();
        for (std::size_t i = 0; i < list.count(); ++i) {
            if (sameCall(list.at(i), original)) {
                index = i;
                break;
            }
        }
    }
    if (index < list.count())
        list.at(index) = changed;
    // Posted whether or not a line was replaced.
    m_window.command(command::RefreshNames);
}

void ActualEntry::accept(callerdata::CallRecord& record, const dialogs::CallerDialog::Choice& choice)
{
    record.setCallerName(choice.name);
    // A number that is no dialable number (a text for calls without number) stays as it was typed.
    const dialout::DialNumberCheck::Result number = dialout::DialNumberCheck::Check(choice.number);
    // " 089 / 123-45" is stored as "08912345", while a text such as "unknown" is stored as typed.
    record.setCallerNumber(number.ok() ? number.number : choice.number);
    record.AutoReject = choice.reject ? 1 : 0;

    CallNotesFile::Append(m_programDirectory, record, m_settings, choice.callNote);

    callerdata::CallerDirectory& directory = m_settings.directory();
    // When no entry is assigned, the notes are not stored, but the directory is still saved below.
    const callerdata::CallerEntry* assigned = directory.AssignFromCall(
        { record.callerNumber(), record.callerName(), static_cast<std::int16_t>(record.Service),
            static_cast<std::int16_t>(record.AddService), static_cast<std::int16_t>(record.AutoReject),
            record.CallTime },
        callerdata::CallerDirectory::CallOrigin::Local);
    if (assigned != nullptr) {
        // The notes are set on a copy, and the record is then linked to the entry as the directory
        // finds it after AddOrReplace.
        callerdata::CallerEntry entry = *assigned;
        base::setFixedText(entry.Notes, choice.notes);
        directory.AddOrReplace(entry);
        record.linkDirectoryEntry(directory.FindCaller(
            entry.number(), entry.Service, entry.AddService, callerdata::CallerDirectory::Wildcards::Exact));
        // Only a network client with NetSendEntries set passes the entry on to the server.
        if (m_window.networkRole() == net::NetworkRole::Client && m_settings.NetSendEntries != 0)
            m_parts.network.sendEntryToServer(entry);
    }
    directory.SaveDirectory();
}

std::optional<std::string> ActualEntry::checkedNumber(const std::string& number)
{
    const dialout::DialNumberCheck::Result checked = dialout::DialNumberCheck::Check(number);
    if (checked.ok())
        return checked.number;
    // A number with a foreign character is refused without a message.
    if (const int message = checked.messageId())
        m_window.messageBox(text(message), text(dialout::DialNumberCheck::CaptionId),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    return std::nullopt;
}

void ActualEntry::dial(const std::string& number)
{
    if (const std::optional<std::string> checked = checkedNumber(number))
        m_window.post(Command { command::Dial, 0, *checked });
}

void ActualEntry::lookUp(const std::string& number)
{
    const std::optional<std::string> checked = checkedNumber(number);
    if (!checked)
        return;
    const std::filesystem::path program(base::fixedText(m_settings.CdPath));
    std::error_code error;
    // The error_code form of exists does not throw, so an unreadable path counts as missing.
    if (program.empty() || !std::filesystem::exists(program, error)) {
        m_window.messageBox(text(NoCdProgramId), text(ErrorCaptionId), platform::MessageIcon::Exclamation,
            platform::MessageButtons::Ok);
        return;
    }
    const cdlookup::CdInstallation::Result cd = cdlookup::CdInstallation::Check(program,
        m_settings.CdOption1 != 0 ? cdlookup::CdInstallation::CdCheck::Off
                                  : cdlookup::CdInstallation::CdCheck::On);
    // A connect is tried only for a found installation that is not yet available, and availability
    // is checked again after it.
    if (cd.found && !m_parts.cdLookup.available())
        m_parts.cdLookup.connect();
    if (!cd.found || !m_parts.cdLookup.available()) {
        m_window.messageBox(text(CdProgramUnusableId), text(ErrorCaptionId),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
        return;
    }
    // The query record is cleared apart from the checked number.
    callerdata::CallRecord query = callerdata::CallRecord::Cleared();
    query.setCallerNumber(*checked);
    m_window.post(Command { command::CdLookup, 0, query });
}

std::optional<std::string> ActualEntry::configure()
{
    const callerdata::MsnEntry* current = m_settings.FindMsnEntry(m_calledNumber, m_service);
    callerdata::MsnEntry proposed = callerdata::MsnEntry::Cleared();
    // For an unknown own number, editing starts from a cleared entry carrying just the number.
    if (current != nullptr)
        proposed = *current;
    else
        base::setFixedText(proposed.Number, m_calledNumber);
    // The own numbers are MSNs under CAPI 2.0 and EAZ digits under CAPI 1.1.
    using dialogs::OwnNumberDialog;
    const bool msn = m_window.control().capi20();
    OwnNumberDialog editor(proposed, msn ? OwnNumberDialog::Kind::Msn : OwnNumberDialog::Kind::Eaz);
    if (m_window.runDialog(msn ? OwnNumberDialog::TemplateId : OwnNumberDialog::EazTemplateId, editor)
        != dialogs::DialogHost::Ok)
        return std::nullopt;
    // Points into the editor, so it is valid only while the editor exists.
    const callerdata::MsnEntry* result = &editor.entry();

    callerdata::ObjectArray& table = m_settings.msnEntries();
    bool replaced = false;
    // Only the first entry with the same number and service is replaced; without one, the edited
    // entry is added.
    for (std::size_t i = 0; i < table.count() && !replaced; ++i) {
        callerdata::MsnEntry& entry = table.as<callerdata::MsnEntry>(i);
        if (entry.number() == result->number() && entry.Service == result->Service) {
            entry = *result;
            replaced = true;
        }
    }
    if (!replaced)
        table.Add(result);
    m_settings.markDirty();

    callerdata::CallRecord shown = callerdata::CallRecord::Cleared();
    shown.setCalledNumber(m_calledNumber);
    shown.Service = static_cast<std::uint16_t>(m_service);
    // Returns the called text with any new short name, such as "123456 (Office)".
    return calledText(shown);
}

} // namespace mainwindow

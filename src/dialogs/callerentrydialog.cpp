/*
 * Edits a copy of one caller directory entry for the directory window. init shows the entry and
 * its reject announcement, and store checks the fields in order (number, name, service,
 * announcement file). store refuses at the first bad field with a message and focus on it, or else
 * writes all fields into the copy. OK, the server button and the action button all go through
 * store, so each sees the edited entry. The entry as it was, kept in m_original, lets
 * keepAnnouncement move the announcement when its key changed.
 */
#include "dialogs/callerentrydialog.h"

#include "base/fixedtext.h"
#include "base/numberscanner.h"
#include "base/textformat.h"
#include "callerdata/rejectmessageentry.h"
#include "callerdata/settings.h"
#include "dialogs/directorywindowhost.h"
#include "dialout/dialnumbercheck.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace dialogs {

namespace {

constexpr int NoCallsId = 2254; // "no calls monitored yet"
constexpr int OneCallId = 2255; // "1 Call at %s"
constexpr int CallsId = 2266; // "%ld Calls, last at %s"
constexpr int InfoFirstId = 2211;
constexpr int InfoLastId = 2213;
constexpr int InfoCaptionId = 2217;
constexpr int SoundFilterId = 4109;
constexpr int AlwFilterId = 4100;
constexpr int AllFilesId = 4101;
constexpr int ChooseFileTitleId = 4102;

std::string text(int id)
{
    return platform::services().strings->text(id);
}

void show(const std::string& message, int captionId, platform::MessageIcon icon)
{
    platform::services().messageBox->show(message, text(captionId), icon, platform::MessageButtons::Ok);
}

bool isServiceText(std::string_view service)
{
    // Digits and '/' only; an empty text passes and gives service 0.
    return std::all_of(
        service.begin(), service.end(), [](char c) { return (c >= '0' && c <= '9') || c == '/'; });
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    // True only for an existing regular file, and any error counts as missing.
    return std::filesystem::is_regular_file(path, error);
}

std::string cut(std::string text, std::size_t length)
{
    text.resize(std::min(text.size(), length));
    return text;
}

} // namespace

CallerEntryDialog::CallerEntryDialog(
    const callerdata::CallerEntry* entry, callerdata::Settings& settings, DirectoryWindowHost& host)
    : m_new(entry == nullptr)
    , m_settings(settings)
    , m_host(host)
{
    if (entry)
        m_entry = *entry;
    // A new entry starts from a default entry, which is also kept as the original;
    // keepAnnouncement then looks for no old announcement.
    m_original = m_entry;
}

std::string CallerEntryDialog::statistics() const
{
    const std::uint32_t calls = m_entry.CallCount;
    if (calls == 0)
        return text(NoCallsId);
    const std::string time = m_host.callTimeText(m_entry.LastCall);
    if (calls == 1)
        return base::formatText(text(OneCallId), { std::string_view(time) });
    // 3 calls give the third format with 3 and the last call's time text, and 0 calls give the
    // no-calls text with no time.
    return base::formatText(text(CallsId), { static_cast<int64_t>(calls), std::string_view(time) });
}

void CallerEntryDialog::init(DialogHost& host)
{
    host.setTextLimit(NumberEdit, MaxNumberLength);
    host.setTextLimit(NameEdit, MaxNameLength);
    host.setTextLimit(ServiceEdit, MaxServiceLength);
    host.setTextLimit(NotesEdit, MaxNotesLength);
    host.setTextLimit(FileEdit, MaxFileLength);

    host.setText(NumberEdit, std::string(m_entry.number()));
    host.setText(NameEdit, std::string(m_entry.name()));
    host.setText(NotesEdit, std::string(m_entry.notes()));
    std::string service = std::to_string(m_entry.Service);
    // The added service shows only when it is set and capi20() is off. Service 7 with AddService 1
    // gives "07/01", and otherwise just "7" is shown.
    if (m_entry.AddService != 0 && !m_host.capi20())
        service = base::formatText(
            "%02d/%02d", { static_cast<int64_t>(m_entry.Service), static_cast<int64_t>(m_entry.AddService) });
    host.setText(ServiceEdit, service);
    host.setText(Statistics, statistics());

    const bool playMessage = (m_entry.Flags & callerdata::CallerEntry::RejectWithMessageFlag) != 0;
    host.setChecked(RejectBox, m_entry.Reject != 0);
    host.setChecked(BusyToneButton, !playMessage);
    host.setChecked(MessageButton, playMessage);
    // The file field is filled from the reject message stored for this number, name and service.
    if (const callerdata::RejectMessageEntry* message = m_settings.FindRejectMessage(
            m_entry.number(), m_entry.name(), static_cast<std::uint32_t>(m_entry.Service)))
        host.setText(FileEdit, std::string(message->file()));
    host.setChecked(NoForwardingBox, (m_entry.Flags & callerdata::CallerEntry::NoNoteForwardingFlag) != 0);
    // With every entry sent anyway the button would only send it twice.
    host.setEnabled(ServerButton, m_host.networkClient() && m_settings.NetSendEntries == 0);
    enableRejectControls(host);
}

void CallerEntryDialog::enableRejectControls(DialogHost& host)
{
    const bool reject = host.checked(RejectBox);
    // Busy tone and message need the reject box, and the file field and search button need the
    // message choice.
    const bool message = reject && host.checked(MessageButton);
    host.setEnabled(BusyToneButton, reject);
    host.setEnabled(MessageButton, reject);
    host.setEnabled(FileEdit, message);
    host.setEnabled(SearchButton, message);
}

void CallerEntryDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification != Notification::Clicked) {
        DialogProcedure::command(host, control, notification);
        return;
    }
    switch (control) {
    case RejectBox:
    case BusyToneButton:
    case MessageButton:
        enableRejectControls(host);
        break;
    case SearchButton: {
        const std::vector<std::string> filters
            = { text(SoundFilterId) + " (*.alw *.wav)", text(AlwFilterId) + " (*.alw)", text(AllFilesId) };
        // A chosen path longer than the field's limit is cut to it.
        if (const std::optional<std::string> file = m_host.chooseFile(text(ChooseFileTitleId), filters))
            host.setText(FileEdit, cut(*file, MaxFileLength));
        break;
    }
    case InfoButton: {
        std::string info;
        for (int id = InfoFirstId; id <= InfoLastId; ++id)
            info += text(id);
        show(info, InfoCaptionId, platform::MessageIcon::Information);
        break;
    }
    case ServerButton:
        if (store(host)) {
            // The entry is sent only after a successful store, and only once, because the button
            // is then disabled.
            m_host.sendEntryToServer(m_entry);
            host.setEnabled(ServerButton, false);
        }
        break;
    case ActionButton:
        // The action editor gets the number and service just stored.
        if (store(host))
            m_host.editActionFor(m_entry.number(), m_entry.Service);
        break;
    default:
        DialogProcedure::command(host, control, notification);
        break;
    }
}

bool CallerEntryDialog::accept(DialogHost& host)
{
    return store(host);
}

void CallerEntryDialog::refuse(DialogHost& host, int field, int messageId)
{
    show(text(messageId), InputErrorCaptionId, platform::MessageIcon::Exclamation);
    host.setFocus(field);
}

bool CallerEntryDialog::store(DialogHost& host)
{
    const dialout::DialNumberCheck::Result number = dialout::DialNumberCheck::Check(host.text(NumberEdit));
    if (!number.ok()) {
        // A character the number may not hold is told like a missing number: refusing it
        // without a word would leave the user guessing.
        const int message = number.messageId();
        refuse(host, NumberEdit, message != 0 ? message : NoNumberId);
        return false;
    }
    // For new entries only, a number longer than 5 characters not starting with '0', such as
    // "4711234", gets an information box but is still accepted.
    if (m_new && number.number.size() > 5 && number.number.front() != '0')
        show(text(WholeNumberId), InputErrorCaptionId, platform::MessageIcon::Information);

    const std::string name = host.text(NameEdit);
    // A name starting with '<' is refused like an empty one.
    if (name.empty() || name.front() == '<') {
        refuse(host, NameEdit, NoNameId);
        return false;
    }
    const std::string service = host.text(ServiceEdit);
    if (!isServiceText(service)) {
        refuse(host, ServiceEdit, InvalidServiceId);
        return false;
    }
    const bool reject = host.checked(RejectBox);
    const bool playMessage = reject && host.checked(MessageButton);
    const std::string file = cut(host.text(FileEdit), MaxFileLength);
    // With a message to play, the file must name an existing regular file; the cut text is both
    // what is checked and what is stored.
    if (playMessage && (file.empty() || !fileExists(file))) {
        refuse(host, FileEdit, InvalidFileId);
        return false;
    }

    base::setFixedText(m_entry.Name, cut(name, MaxNameLength));
    base::setFixedText(m_entry.Number, cut(number.number, MaxNumberLength));
    std::uint32_t flags = m_entry.Flags;
    // The wildcard flag follows the number: it is set when the number holds a '*' and cleared
    // otherwise.
    flags = number.number.find('*') != std::string::npos ? flags | callerdata::CallerEntry::WildcardFlag
                                                         : flags & ~callerdata::CallerEntry::WildcardFlag;
    flags = host.checked(NoForwardingBox) ? flags | callerdata::CallerEntry::NoNoteForwardingFlag
                                          : flags & ~callerdata::CallerEntry::NoNoteForwardingFlag;
    const std::size_t slash = service.find('/');
    // The service is the number before the first '/': "07/01" gives 7, and an empty text gives 0.
    const auto serviceValue = static_cast<std::int16_t>(
        base::NumberScanner::first(std::string_view(service).substr(0, slash)).value_or(0));
    m_entry.Service = serviceValue;
    m_entry.AddService = 0;
    // The added service is read only when there is a service, a slash and capi20 off, so "/5"
    // gives service 0 and no added service.
    if (serviceValue != 0 && slash != std::string::npos && !m_host.capi20())
        m_entry.AddService = static_cast<std::int16_t>(
            base::NumberScanner::first(std::string_view(service).substr(slash + 1)).value_or(0));
    m_entry.Reject = reject ? 1 : 0;
    // With reject off and the message option still chosen, neither branch runs and the message
    // flag keeps its old value.
    if (playMessage) {
        flags |= callerdata::CallerEntry::RejectWithMessageFlag;
        // The announcement is recorded only when the entry is stored with a message to play.
        keepAnnouncement(file);
    } else if (host.checked(BusyToneButton)) {
        flags &= ~callerdata::CallerEntry::RejectWithMessageFlag;
    }
    m_entry.Flags = flags;
    base::setFixedText(m_entry.Notes, cut(host.text(NotesEdit), MaxNotesLength));
    return true;
}

void CallerEntryDialog::keepAnnouncement(const std::string& file)
{
    callerdata::ObjectArray& messages = m_settings.rejectMessages();
    const auto matches
        = [](const callerdata::RejectMessageEntry& message, const callerdata::CallerEntry& entry) {
              return message.number() == entry.number() && message.name() == entry.name()
                  && message.Service == static_cast<std::uint32_t>(entry.Service) && message.Kind == 0;
          };
    // The announcement the entry had, which follows the entry when its number, name or service
    // changed; another one of the new key is dropped, so that the entry keeps one.
    std::optional<std::size_t> own;
    std::optional<std::size_t> other;
    for (std::size_t i = 0; i < messages.count(); ++i) {
        const auto& message = messages.as<callerdata::RejectMessageEntry>(i);
        // For an existing entry, the first match with the old key becomes own; the first other
        // match with the new key becomes other. So with an unchanged key, a second announcement of
        // that key becomes other.
        if (!m_new && !own && matches(message, m_original))
            own = i;
        else if (!other && matches(message, m_entry))
            other = i;
    }
    // Without an old announcement, the one already under the new key is reused and nothing is
    // dropped.
    if (!own) {
        own = other;
        other.reset();
    }
    if (!own) {
        // With neither, a new item is added at the end and used.
        messages.Add(nullptr);
        own = messages.count() - 1;
    }
    auto& message = messages.as<callerdata::RejectMessageEntry>(*own);
    base::setFixedText(message.Number, m_entry.number());
    base::setFixedText(message.Name, m_entry.name());
    message.Service = static_cast<std::uint32_t>(m_entry.Service);
    message.Kind = 0;
    base::setFixedText(message.File, file);
    // Removed only after own is written, because own is an index and removing an earlier item
    // first could move the one it names.
    if (other)
        messages.RemoveAt(*other);
    m_settings.markDirty();
}

} // namespace dialogs

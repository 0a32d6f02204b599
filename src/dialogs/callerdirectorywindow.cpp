/*
 * Drives the caller directory window over a DirectoryListing of the settings' directory. Every
 * action on an entry first calls selectedRow, which shows the list again when the directory's
 * revision has moved since the last showList, and finds the chosen entry again by its number and
 * name. Typing into the list builds a search text whose hits are selected and may switch the sort
 * order. New, change and delete go through the entry editor and the directory's AddOrReplace and
 * Remove. The sort order lives in the settings, and the selected row survives closing in a static
 * that close writes before saving.
 */
#include "dialogs/callerdirectorywindow.h"

#include "base/textformat.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/settings.h"
#include "dialogs/callerentrydialog.h"
#include "dialogs/directorywindowhost.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace dialogs {

namespace {

constexpr int InputErrorCaptionId = 103;
constexpr int ConfirmationCaptionId = 106;
constexpr int NoNumberId = 2206; // "\nYou must supply a number !"
constexpr int EraseQuestionId = 2210; // "Really want to erase this entry ?"

std::string text(int id)
{
    return platform::services().strings->text(id);
}

bool beginsWithDigit(std::string_view number)
{
    // True only for a non-empty number whose first character is an ASCII digit, so a pattern such
    // as "*123" fails.
    return !number.empty() && number.front() >= '0' && number.front() <= '9';
}

} // namespace

// Shared by every window of this class and kept between openings; close writes it, and init uses
// it only when it is a valid row.
int CallerDirectoryWindow::s_rememberedSelection = 0;

// The listing opens in the sort order that sortBy last stored in the settings.
CallerDirectoryWindow::CallerDirectoryWindow(callerdata::Settings& settings,
    const callerdata::AreaLookup& areas, DirectoryWindowHost& host, Options options)
    : m_settings(settings)
    , m_host(host)
    , m_options(std::move(options))
    , m_listing(settings.directory(), areas, m_options.layout,
          settings.DirectorySortByName != 0 ? DirectoryListing::SortKey::Name
                                            : DirectoryListing::SortKey::Number)
{
}

void CallerDirectoryWindow::init(DialogHost& host)
{
    const bool byName = m_listing.sortKey() == DirectoryListing::SortKey::Name;
    host.setChecked(ByNameButton, byName);
    host.setChecked(ByNumberButton, !byName);
    host.setChecked(AlwaysWildcardBox, m_settings.AlwaysWildcard != 0);
    host.setFixedPitch(List);

    int selection = -1;
    // A hint that begins with a digit opens on the last row with that number. With no such row, or
    // no usable hint, the remembered row is used if it is still in range, otherwise row 0: a
    // remembered 12 in a list of 10 lines gives 0.
    if (beginsWithDigit(m_options.hint))
        selection = m_listing.lastWithNumber(m_options.hint);
    if (selection < 0)
        selection = s_rememberedSelection >= 0 && s_rememberedSelection < m_listing.lineCount()
            ? s_rememberedSelection
            : 0;
    showList(host, selection);
    // With an empty list the entry buttons are disabled and the prompt is blank.
    const bool any = m_listing.lineCount() > 0;
    enableEntryButtons(host, any);
    host.setText(Prompt, any ? text(ListPromptId) : std::string());
}

void CallerDirectoryWindow::showList(DialogHost& host, int selection)
{
    host.setListSource(List, m_listing);
    host.selectItem(List, selection);
    // The revision is taken after the list is set, so selectedRow only refreshes for changes made
    // after this showing.
    m_shownRevision = m_settings.directory().revision();
    // The selected entry's number and name are kept, so the same entry can be found again after a
    // refresh or a re-sort.
    rememberSelection(host);
}

void CallerDirectoryWindow::rememberSelection(DialogHost& host)
{
    const int row = host.selectedItem(List);
    // Both are cleared first: without a selection they stay empty, and a later refresh then
    // selects nothing.
    m_selectedNumber.clear();
    m_selectedName.clear();
    if (row >= 0 && row < m_listing.lineCount()) {
        m_selectedNumber = m_listing.entry(row).number();
        m_selectedName = m_listing.entry(row).name();
    }
}

int CallerDirectoryWindow::selectedRow(DialogHost& host)
{
    // The directory changes behind the window when a call is counted or the network stores an
    // entry: the rows then stand elsewhere, and the entry the user chose is looked up again
    // before anything is done to it.
    if (m_shownRevision != m_settings.directory().revision()) {
        const bool any = !m_selectedNumber.empty();
        // A refresh also ends the F3 sequence, since the last hit's row no longer holds the same
        // entry.
        showList(host, any ? m_listing.find(m_selectedNumber, m_selectedName) : -1);
        m_searchPosition = -1;
    }
    const int row = host.selectedItem(List);
    // A row past the end is reported as -1, like no selection.
    return row < m_listing.lineCount() ? row : -1;
}

void CallerDirectoryWindow::enableEntryButtons(DialogHost& host, bool enabled)
{
    for (int button : { ChangeButton, DeleteButton, DialButton })
        host.setEnabled(button, enabled);
}

void CallerDirectoryWindow::resetSearch(DialogHost& host, int promptId)
{
    m_searchText.clear();
    m_searchPosition = -1;
    // An empty list keeps its blank prompt.
    if (m_listing.lineCount() > 0)
        host.setText(Prompt, text(promptId));
}

void CallerDirectoryWindow::command(DialogHost& host, int control, Notification notification)
{
    if (control == List) {
        // Focus on the list invites typing, and leaving it tells the user to click first; both
        // start a fresh search.
        if (notification == Notification::FocusGained)
            resetSearch(host, ListPromptId);
        else if (notification == Notification::FocusLost)
            resetSearch(host, ClickPromptId);
        else if (notification == Notification::SelectionChanged)
            rememberSelection(host);
        else if (notification == Notification::DoubleClicked)
            changeEntry(host);
        return;
    }
    // Buttons act on clicks only.
    if (notification != Notification::Clicked)
        return;
    switch (control) {
    case NewButton:
        newEntry(host);
        break;
    case ChangeButton:
        changeEntry(host);
        break;
    case DeleteButton:
        deleteEntry(host);
        break;
    case ByNumberButton:
        sortBy(host, DirectoryListing::SortKey::Number);
        break;
    case ByNameButton:
        sortBy(host, DirectoryListing::SortKey::Name);
        break;
    case AlwaysWildcardBox:
        m_settings.AlwaysWildcard = host.checked(AlwaysWildcardBox) ? 1 : 0;
        m_settings.markDirty();
        // Focus goes back to the list so that typing keeps searching.
        host.setFocus(List);
        break;
    case DialButton:
        dial(host);
        break;
    // The window has no Cancel button: its close box and Escape close it like "Close".
    case DialogHost::Ok:
    case DialogHost::Cancel:
        close(host);
        break;
    default:
        break;
    }
}

void CallerDirectoryWindow::listKey(DialogHost& host, int control, ListKey key)
{
    if (control != List || m_listing.lineCount() == 0)
        return;
    // Called for its refresh, so that a changed directory is shown again before the search runs
    // over it.
    selectedRow(host);
    int from = 0;
    switch (key.kind) {
    case ListKey::Kind::Character: {
        const auto c = static_cast<unsigned char>(key.character);
        // Control characters and DEL are ignored, and the text stays shorter than MaxSearchLength.
        if (c < 0x20 || c == 0x7F || m_searchText.size() >= DirectoryListing::MaxSearchLength - 1)
            return;
        // With the always-wildcard setting the first typed character gets a '*' before it, so
        // typing 'm' gives "*m", while a typed '*' stands alone.
        if (m_searchText.empty() && m_settings.AlwaysWildcard != 0 && key.character != '*')
            m_searchText = "*";
        m_searchText += key.character;
        break;
    }
    case ListKey::Kind::Backspace:
        // Erasing the last character puts back the list prompt without searching.
        if (m_searchText.empty())
            return;
        m_searchText.pop_back();
        if (m_searchText.empty()) {
            host.setText(Prompt, text(ListPromptId));
            return;
        }
        break;
    case ListKey::Kind::F3:
        if (m_searchText.empty())
            return;
        // F3 repeats the search from the row after the last hit; typed characters and backspace
        // search from row 0.
        from = m_searchPosition + 1;
        break;
    }
    host.setText(Prompt, base::formatText(text(SearchPromptId), { std::string_view(m_searchText) }));

    const std::optional<DirectoryListing::Hit> hit = m_listing.search(m_searchText, from);
    // Without a hit, the selection and the search position stay as they were.
    if (!hit)
        return;
    host.selectItem(List, hit->row);
    rememberSelection(host);
    m_searchPosition = hit->row;
    // A number found in the name order (or a name in the number order) is shown in the order
    // that put it there, so that the entries after it are the next candidates.
    if (hit->by == DirectoryListing::Hit::By::Number
        && m_listing.sortKey() == DirectoryListing::SortKey::Name) {
        sortBy(host, DirectoryListing::SortKey::Number);
        // sortBy keeps the hit selected through find, so the position is read again in the new
        // order.
        m_searchPosition = host.selectedItem(List);
    } else if (hit->by == DirectoryListing::Hit::By::Name
        && m_listing.sortKey() == DirectoryListing::SortKey::Number) {
        sortBy(host, DirectoryListing::SortKey::Name);
        m_searchPosition = host.selectedItem(List);
    }
}

void CallerDirectoryWindow::sortBy(DialogHost& host, DirectoryListing::SortKey key)
{
    // The selected entry is read before sorting and found again afterwards, because its row moves.
    const int selected = selectedRow(host);
    std::string number;
    std::string name;
    if (selected >= 0 && selected < m_listing.lineCount()) {
        number = m_listing.entry(selected).number();
        name = m_listing.entry(selected).name();
    }
    m_listing.sort(key);
    host.setChecked(ByNumberButton, key == DirectoryListing::SortKey::Number);
    host.setChecked(ByNameButton, key == DirectoryListing::SortKey::Name);
    const std::int32_t byName = key == DirectoryListing::SortKey::Name ? 1 : 0;
    // The settings are marked changed only when the stored order differs.
    if (m_settings.DirectorySortByName != byName) {
        m_settings.DirectorySortByName = byName;
        m_settings.markDirty();
    }
    showList(host, selected >= 0 ? m_listing.find(number, name) : -1);
}

std::optional<callerdata::CallerEntry> CallerDirectoryWindow::edit(const callerdata::CallerEntry* entry)
{
    CallerEntryDialog editor(entry, m_settings, m_host);
    // Any end of the editor other than OK leaves the directory untouched.
    if (m_host.runDialog(CallerEntryDialog::TemplateId, editor) != DialogHost::Ok)
        return std::nullopt;
    return editor.entry();
}

void CallerDirectoryWindow::stored(const callerdata::CallerEntry& entry)
{
    // An entry is sent by itself only from a network client set to send entries; otherwise the
    // entry editor's server button offers it.
    if (m_host.networkClient() && m_settings.NetSendEntries != 0)
        m_host.sendEntryToServer(entry);
}

void CallerDirectoryWindow::newEntry(DialogHost& host)
{
    // Taken before the editor runs, to tell whether this adds the first entry.
    const bool wasEmpty = m_listing.lineCount() == 0;
    const std::optional<callerdata::CallerEntry> entry = edit(nullptr);
    if (!entry)
        return;
    const int index = m_settings.directory().AddOrReplace(*entry);
    // A negative index means nothing was stored, and the list stays as it is.
    if (index < 0)
        return;
    showList(host, m_listing.rowOf(static_cast<std::size_t>(index)));
    if (wasEmpty) {
        enableEntryButtons(host, true);
        host.setText(Prompt, text(ClickPromptId));
    }
    stored(*entry);
}

void CallerDirectoryWindow::changeEntry(DialogHost& host)
{
    const int selected = selectedRow(host);
    if (selected < 0)
        return;
    // A copy, because the listing's rows can change while the editor is open.
    const callerdata::CallerEntry before = m_listing.entry(selected);
    const std::optional<callerdata::CallerEntry> entry = edit(&before);
    if (!entry)
        return;
    callerdata::CallerDirectory& directory = m_settings.directory();
    // An entry is found by its number and services; with one of them changed, storing it would
    // leave the entry as it was beside the changed one. (It is looked up again: the directory
    // may have changed while the editor was open.)
    if (entry->number() != before.number() || entry->Service != before.Service
        || entry->AddService != before.AddService) {
        // Nothing is removed when the old entry is no longer in the directory.
        if (const int row = m_listing.find(before.number(), before.name()); row >= 0)
            directory.Remove(m_listing.directoryIndex(row));
    }
    const int index = directory.AddOrReplace(*entry);
    showList(host, index >= 0 ? m_listing.rowOf(static_cast<std::size_t>(index)) : -1);
    // When the old entry was removed and the new one was not stored, the list can now be empty.
    if (m_listing.lineCount() == 0) {
        enableEntryButtons(host, false);
        host.setText(Prompt, std::string());
    }
    if (index >= 0)
        stored(*entry);
}

void CallerDirectoryWindow::deleteEntry(DialogHost& host)
{
    int selected = selectedRow(host);
    if (selected < 0)
        return;
    // Only Yes deletes; No, Cancel or closing the box leaves the entry.
    if (platform::services().messageBox->show(text(EraseQuestionId), text(ConfirmationCaptionId),
            platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel)
        != platform::MessageAnswer::Yes) {
        return;
    }
    // The directory may have changed while the question was open.
    selected = selectedRow(host);
    if (selected < 0)
        return;
    // The announcement is looked up while the row still holds this entry, since after Remove it no
    // longer does.
    const callerdata::CallerEntry& e = m_listing.entry(selected);
    callerdata::ObjectArray& messages = m_settings.rejectMessages();
    // Only the first announcement of kind 0 with the same number, name and service is removed.
    for (std::size_t i = 0; i < messages.count(); ++i) {
        const auto& message = messages.as<callerdata::RejectMessageEntry>(i);
        if (message.number() == e.number() && message.name() == e.name()
            && message.Service == static_cast<std::uint32_t>(e.Service) && message.Kind == 0) {
            messages.RemoveAt(i);
            break;
        }
    }
    m_settings.directory().Remove(m_listing.directoryIndex(selected));
    m_settings.markDirty();
    const int count = m_listing.lineCount();
    // The same row stays selected, or the new last one when the last row was deleted: deleting row
    // 5 of 6 selects row 4, and an emptied list selects -1.
    showList(host, selected < count ? selected : count - 1);
    if (count == 0) {
        enableEntryButtons(host, false);
        host.setText(Prompt, std::string());
    }
}

void CallerDirectoryWindow::dial(DialogHost& host)
{
    const int selected = selectedRow(host);
    if (selected < 0)
        return;
    const std::string number(m_listing.entry(selected).number());
    // Only numbers starting with a digit are dialled; any other number gets the no-number message.
    if (beginsWithDigit(number))
        m_host.dial(number);
    else
        platform::services().messageBox->show(text(NoNumberId), text(InputErrorCaptionId),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

void CallerDirectoryWindow::close(DialogHost& host)
{
    // This is -1 with no selection, and init then falls back to row 0.
    s_rememberedSelection = selectedRow(host);
    m_settings.markDirty();
    // Every close marks the settings changed and saves them with the directory, whatever was done
    // in the window.
    m_settings.Save(callerdata::Settings::AlsoDirectory::Yes);
    host.end(DialogHost::Ok);
}

} // namespace dialogs

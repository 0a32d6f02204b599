#pragma once

#include "callerdata/callerentry.h"
#include "dialogs/dialogprocedure.h"
#include "dialogs/directorylisting.h"

#include <cstdint>
#include <optional>
#include <string>

namespace callerdata {
class Settings;
}

namespace dialogs {

class DirectoryWindowHost;

// The caller directory window, dialog 523 on screens at least 1000 pixels wide and 521 on
// narrower ones: the whole directory in list 110, found by typing into the list, sorted by
// number (461) or by name (462), its entries made (220), changed (113) and deleted (140) through
// the entry editor, the selected one dialled (754); 617 puts a '*' before every search text, and
// 1 closes the window, writing the directory. Line and search rules are DirectoryListing's.
class CallerDirectoryWindow final : public DialogProcedure {
public:
    static constexpr int WideTemplateId = 523;
    static constexpr int NarrowTemplateId = 521;
    static constexpr int List = 110;
    static constexpr int Prompt = 120;
    static constexpr int NewButton = 220;
    static constexpr int ChangeButton = 113;
    static constexpr int DeleteButton = 140;
    static constexpr int ByNumberButton = 461;
    static constexpr int ByNameButton = 462;
    static constexpr int DialButton = 754;
    static constexpr int AlwaysWildcardBox = 617;

    static constexpr int ListPromptId = 2300; // "To search simply enter the text"
    static constexpr int ClickPromptId = 2301; // "Search: Click Listbox, enter text"
    static constexpr int SearchPromptId = 2302; // "Searchtext (F3=repeat):  %s_"

    struct Options {
        DirectoryListing::Layout layout;
        // The caller number of the main list's selected line, when it begins with a digit: the
        // window opens on its entry.
        std::string hint;
    };

    CallerDirectoryWindow(callerdata::Settings& settings, const callerdata::AreaLookup& areas,
        DirectoryWindowHost& host, Options options);

    static int TemplateFor(bool wideScreen) { return wideScreen ? WideTemplateId : NarrowTemplateId; }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    void listKey(DialogHost& host, int control, ListKey key) override;

    const DirectoryListing& listing() const { return m_listing; }
    const std::string& searchText() const { return m_searchText; }

    // The line selected when the window closed, where the next opening starts.
    static int rememberedSelection() { return s_rememberedSelection; }
    static void forgetSelection() { s_rememberedSelection = 0; }

private:
    void sortBy(DialogHost& host, DirectoryListing::SortKey key);
    void newEntry(DialogHost& host);
    void changeEntry(DialogHost& host);
    void deleteEntry(DialogHost& host);
    void dial(DialogHost& host);
    void close(DialogHost& host);
    // Runs the entry editor; the edited entry when the user confirmed it.
    std::optional<callerdata::CallerEntry> edit(const callerdata::CallerEntry* entry);
    void stored(const callerdata::CallerEntry& entry);
    void showList(DialogHost& host, int selection);
    void rememberSelection(DialogHost& host);
    // The selected row, after the list was shown again when the directory changed meanwhile.
    int selectedRow(DialogHost& host);
    void enableEntryButtons(DialogHost& host, bool enabled);
    void resetSearch(DialogHost& host, int promptId);

    callerdata::Settings& m_settings;
    DirectoryWindowHost& m_host;
    Options m_options;
    DirectoryListing m_listing;
    std::string m_searchText;
    int m_searchPosition = -1;
    // The directory's revision the list was last shown at, and the entry selected in it.
    std::uint64_t m_shownRevision = 0;
    std::string m_selectedNumber;
    std::string m_selectedName;

    static int s_rememberedSelection;
};

} // namespace dialogs

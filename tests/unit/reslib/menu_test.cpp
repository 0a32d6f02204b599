/*
 * Checks the main menu template in the resource libraries against an expected table. The English
 * menu must match the table popup by popup and item by item, in order. The German menu must keep
 * the same ids, flags and shortcut keys while using its own wording. Separators carry id 0 and no
 * text, and are compared only by their flags. Both tests read the same loaded libraries through
 * the english() and german() accessors.
 */
#include "testlibraries.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace reslib;
using reslibtest::english;
using reslibtest::german;

// One expected menu entry. Flags are compared for exact equality, so an item written here with 0
// must have no flag set in the library.
struct Item {
    int id; // 0: separator
    const char* text;
    uint32_t flags;
};

struct Popup {
    const char* text;
    std::vector<Item> items;
};

// The loops compare a separator only by its flags and skip its id and text, so the 0 and nullptr
// here are never checked.
constexpr Item kSeparator { 0, nullptr, menuflag::Separator };
constexpr uint32_t kGrayed = menuflag::Grayed;

// Menu 100 of the English library, popup by popup.
const std::vector<Popup> kEnglishMenu = {
    { "&File",
        {
            { 125, "&Whole Number-to-Name-List\tF3", 0 },
            { 302, "&History of all calls", 0 },
            { 147, "&Import a Number-to-Name-List...", 0 },
            { 148, "&Export of the Number-to-Name-List in file Tarvolin.csv", 0 },
            kSeparator,
            { 150, "&Reset CAPI!", 0 },
            { 155, "&Deactivated", 0 },
            kSeparator,
            { 110, "E&xit!", 0 },
        } },
    { "&Listbox",
        {
            { 120, "&Actual Entry...\tF2", kGrayed },
            { 122, "&Delete actual line\tDel", kGrayed },
            { 127, "&Clear complete\tF8", kGrayed },
            { 141, "&Print...", kGrayed },
            kSeparator,
            { 490, "&On Doubleclick...", 0 },
            { 489, "&Font and more...", 0 },
        } },
    { "&Actions",
        {
            { 129, "&Reject this caller\tF12", kGrayed },
            { 457, "&Will be back soon / I'm back...\tF7", 0 },
            { 971, "&De-Mute CD-Player\tF11", 0 },
            kSeparator,
            { 450, "&On ringing...\tF4", 0 },
            { 634, "&How to reject a caller...", 0 },
            { 465, "&Extra-Window...", 0 },
            { 455, "&Start sounds/programs...\tF5", 0 },
        } },
    { "&Options",
        {
            { 300, "&General...", 0 },
            { 310, "&Less general...", 0 },
            { 169, "&Dialing-Parameter...", 0 },
            { 286, "&Network (only TCP/IP)...", 0 },
            kSeparator,
            { 372, "&Names for destination digits/numbers...", 0 },
            { 378, "&Zero-Padding...", 0 },
            { 375, "&DDE-parameter...", 0 },
            // Not in the menu the older program had: the directory CD's and the note program's
            // options and F9's switch, which were otherwise out of the user's reach or sight.
            { 385, "Directory &CD (D-Info)...", 0 },
            { 386, "No&te program...", 0 },
            { 388, "&Report calls to the note program\tF9", 0 },
        } },
    { "&Info V2.3",
        {
            { 900, "&About...\tF10", 0 },
            { 870, "&Hot stuff", 0 },
        } },
};

// Items are compared by index, so an item that has moved to another position fails even if every
// command is still present.
TEST(MainMenu, EnglishMenuIsAsDescribed)
{
    const MenuTemplate* menu = english().menu(kMainMenuId);
    ASSERT_NE(menu, nullptr);
    // Asserting the size first stops the test before the loop could index past the end of either
    // list.
    ASSERT_EQ(popups(*menu).size(), kEnglishMenu.size());
    for (std::size_t p = 0; p < kEnglishMenu.size(); ++p) {
        const MenuPopup& popup = popups(*menu)[p];
        EXPECT_STREQ(popup.text, kEnglishMenu[p].text);
        // Streaming popup.text into each failure names the popup that differs, because the index
        // alone does not say which one it is.
        ASSERT_EQ(items(popup).size(), kEnglishMenu[p].items.size()) << popup.text;
        for (std::size_t i = 0; i < items(popup).size(); ++i) {
            const MenuItem& actual = items(popup)[i];
            const Item& expected = kEnglishMenu[p].items[i];
            // Flags are checked before the separator skip, so a separator where a command is
            // expected, or the reverse, still fails.
            EXPECT_EQ(actual.flags, expected.flags) << popup.text << " item " << i;
            if (expected.flags & menuflag::Separator)
                continue;
            EXPECT_EQ(actual.id, expected.id) << popup.text << " item " << i;
            EXPECT_STREQ(actual.text, expected.text) << popup.text << " item " << i;
        }
    }
}

// Uses the library's English menu as the reference rather than kEnglishMenu, so this test compares
// the two libraries with each other.
TEST(MainMenu, GermanMenuHasTheSameCommandsInItsOwnWords)
{
    const MenuTemplate* englishMenu = english().menu(kMainMenuId);
    const MenuTemplate* germanMenu = german().menu(kMainMenuId);
    ASSERT_NE(englishMenu, nullptr);
    ASSERT_NE(germanMenu, nullptr);
    // Each level asserts equal sizes before it indexes into the German lists in parallel with the
    // English ones.
    ASSERT_EQ(popups(*germanMenu).size(), popups(*englishMenu).size());
    int translated = 0;
    for (std::size_t p = 0; p < popups(*englishMenu).size(); ++p) {
        const auto englishItems = items(popups(*englishMenu)[p]);
        const auto germanItems = items(popups(*germanMenu)[p]);
        ASSERT_EQ(germanItems.size(), englishItems.size());
        for (std::size_t i = 0; i < englishItems.size(); ++i) {
            // Ids and flags are compared for separators too; only the text comparison is skipped
            // for them.
            EXPECT_EQ(germanItems[i].id, englishItems[i].id);
            EXPECT_EQ(germanItems[i].flags, englishItems[i].flags);
            if (englishItems[i].flags & menuflag::Separator)
                continue;
            // A null German text would make the std::string construction below undefined, so it is
            // rejected first.
            ASSERT_NE(germanItems[i].text, nullptr);
            // The accelerator text after the tab names the same key.
            const std::string englishText = englishItems[i].text;
            const std::string germanText = germanItems[i].text;
            const auto englishKey = englishText.find('\t');
            const auto germanKey = germanText.find('\t');
            // Either both texts have a tab or neither does. For example, English "&Actual
            // Entry...\tF2" requires a tab in the German text.
            ASSERT_EQ(germanKey == std::string::npos, englishKey == std::string::npos) << germanText;
            // The tail from the tab onward must be identical, e.g. "\tF2" against "\tF2". A
            // "\tDel" tail is the one key text left uncompared, so the German label for that key
            // may differ.
            if (englishKey != std::string::npos && englishText.substr(englishKey) != "\tDel") {
                EXPECT_EQ(germanText.substr(germanKey), englishText.substr(englishKey)) << germanText;
            }
            // The bool adds 0 or 1, so this counts the items whose whole text differs from the
            // English one.
            translated += germanText != englishText;
        }
    }
    // The English menu has 32 non-separator items, so at least 26 must be reworded. A copy of the
    // English menu that was never translated fails here.
    EXPECT_GT(translated, 25);
}

// Lookups of ids other than the main menu's return null, in either language, rather than falling
// back to some other menu.
TEST(MainMenu, OnlyMenu100Exists)
{
    EXPECT_EQ(english().menu(101), nullptr);
    EXPECT_EQ(german().menu(0), nullptr);
}

} // namespace

/*
 * Checks the string tables of the English and German resource libraries. Both must carry the same
 * ids, every id the description names must have text, and the English texts must equal the quoted
 * ones byte for byte. Texts must stay within the load limit and in Windows-1252, translations must
 * keep their printf conversions, and split messages must join into the intended whole. The helpers
 * ids() and conversions() reduce entries to comparable sets and lists. The last test opens the
 * English library directly and calls its text-loading export, so it checks the copy contract
 * without the loader in between.
 */
#include "platform/sharedlibrary.h"
#include "testlibraries.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

using reslib::StringEntry;
using reslibtest::english;
using reslibtest::german;

// Marker text that the English table holds for ids that have a real text only in German. The tests
// skip these ids or compare against the marker.
constexpr char kNotInEnglish[] = "- nicht in englisch -";

// Every string id the description of the system names, by inclusive range.
constexpr std::pair<int, int> kNamedIds[] = {
    { 100, 109 },
    { 1000, 1006 },
    { 1009, 1009 },
    { 1011, 1012 },
    { 1023, 1035 },
    { 1043, 1048 },
    { 1050, 1050 },
    { 1053, 1053 },
    { 2000, 2002 },
    { 2029, 2045 },
    { 2052, 2052 },
    { 2068, 2073 },
    { 2075, 2076 },
    { 2091, 2102 },
    { 2123, 2128 },
    { 2131, 2134 },
    { 2200, 2200 },
    { 2202, 2204 },
    { 2206, 2214 },
    { 2217, 2218 },
    { 2247, 2248 },
    { 2254, 2261 },
    { 2265, 2276 },
    { 2300, 2302 },
    { 2400, 2413 },
    { 2430, 2431 },
    { 2435, 2438 },
    { 2445, 2466 },
    { 2500, 2504 },
    { 2507, 2507 },
    { 4004, 4004 },
    { 4009, 4043 },
    { 4100, 4103 },
    { 4109, 4109 },
    { 4502, 4502 },
    { 4504, 4509 },
    { 4511, 4511 },
    { 4513, 4537 },
    { 4539, 4540 },
    { 4542, 4544 },
    { 4900, 4900 },
};

// The English texts as the program's description quotes them, byte for byte.
const std::map<int, std::string> kEnglishTexts = {
    { 100, "Message from the Tarvolin" },
    { 103, "Input error" },
    { 105, "Fatal error" },
    { 106, "Confirmation" },
    { 107, "Errormessage Tarvolin" },
    { 109, "Tarvolin: Debug-Message" },
    { 1000, kNotInEnglish },
    { 1001, "<other calls>" },
    { 1002, "Action \"%s\" could not be completed. Please check the access-path." },
    { 1003, kNotInEnglish },
    { 1004, "\nYou must supply a number !" },
    { 1005, "\nInvalid service !" },
    { 1006, kNotInEnglish },
    { 1009, "all files (*.*)" },
    { 1031, "<rejected>" },
    { 1043, "With every call a WM_COMMAND-message is sent" },
    { 1044, " to a window with the caption 'TarvEventHandler', ID 4711 (=wParam).\nUsing File-Map" },
    { 1045, " to 'TarvolinData' you get a string with the caller-number:\n\n" },
    { 1048, "(You can find a detailed example in Tarvol32.wri)" },
    { 1050, "The CD-player-volume is still on 0 (muting).\nDe-mute now ?" },
    { 1053, "%s     !! Call reject still for %ld min %lds activ !!" },
    { 2000, "Calling-Nr" },
    { 2001, "Name" },
    { 2002, "when called?" },
    { 2029, "\nPlease first activate with menu 'Options/General' " },
    { 2032, " won't hear a busy-signal, even when 'knocking' is disabled." },
    { 2033, "Really reject the current caller ?" },
    { 2052, kNotInEnglish },
    { 2076, "<unknown>" },
    { 2091, "Caller-logfile is not available" },
    { 2093, "This COM-port is not available." },
    { 2094, "** CAPI-interface not ready - please wait **" },
    { 2125, "Reject: Playing %s" },
    { 2126, "Reject: Sending busy-tone" },
    { 2131, "Are you sure that you want to quit the Tarvolin?" },
    { 2133, "** Tarvolin is deactivated **" },
    { 2134, "** Tarvolin is aktiv **" },
    { 2200, "Service: %02X/%02X" },
    { 2202, "(rejected)" },
    { 2203, "Tarvolin - notes to calls\r\n\r\n" },
    { 2204, "%H:%M  %m/%d/%y" },
    { 2206, "\nYou must supply a number !" },
    { 2207, "\nwildcards '*' only valid at the end of the number !" },
    { 2208, "\nYou must supply a name !" },
    { 2209, "\nInvalid service !" },
    { 2210, "Really want to erase this entry ?" },
    { 2214, "Service:  %02X" },
    { 2254, "no calls monitored yet" },
    { 2255, "1 Call at %s" },
    { 2256, "There is no Dial-String defined. Do you want to define one now?" },
    { 2257, "Send string to COM1" },
    { 2261, "Dial direct (CTI by internal S0)" },
    { 2265, "1 Call" },
    { 2266, "%ld Calls, last at %s" },
    { 2267, "%d.%m.%y at %H:%M Uhr" },
    { 2268, "%ld Calls, previous at %s" },
    { 2269, "%ld Calls" },
    { 2270, "You need to specify the whole number including the area code." },
    { 2271, "do not load old calls" },
    { 2272, "all calls from today" },
    { 2273, "today/yesterday-calls" },
    { 2274, " (today)" },
    { 2275, " (yesterday)" },
    { 2276, " (%d days ago)" },
    { 2300, "To search simply enter the text" },
    { 2301, "Search: Click Listbox, enter text" },
    { 2302, "Searchtext (F3=repeat):  %s_" },
    { 2400, "Emergency: The file Tarvolin.dat (configuration)" },
    { 2401, " could not be written back to the harddisk.\n" },
    { 2402, "Check your filesystem (e.g. use 'ScanDisk')." },
    { 2403, " Is the file write protected ?" },
    { 2404, "%-24s %-24s %s\r\n" },
    { 2405, "Calling-Nr." },
    { 2406, "Name" },
    { 2407, "when called" },
    { 2408, "The Tarvolin could not be activated,\n" },
    { 2409, "errorcode %X (%s). Maybe problems with a" },
    { 2410, " second, ISDN-program. Please try" },
    { 2411, " to change settings 'which EAZ's to control ?'" },
    { 2412, "<unknown>" },
    { 2413, "<?? ISDN>" },
    { 2430, "Emergency: The file Tarvolin.nam (caller to name)" },
    { 2431, "Emergency: The file Tarvolin.csv (export)" },
    { 2435, " %d records exported to file Tarvolin.csv" },
    { 2436, "Select Import-CSV-file" },
    { 2437, "Can not open/read Import-file %s" },
    { 2438, "%d records importet from file %s" },
    { 2445, "DDE-AdviseLink created" },
    { 2446, "DDE-AdviseLink delete" },
    { 2447, "DDE-Advise: send new number" },
    { 2448, "DDE-Advise: wrong dataformat" },
    { 2449, "DDE-connection to Server|Topic %s|%s confirmed!" },
    { 2450, "DDE-Server Poke: Reset DDE-Rufnummer und Namen" },
    { 2451, "DDE-Request: answer to topic %s: %s" },
    { 2452, "DDE-Request: wrong dataformat" },
    { 2453, "DDE-AdviseStart: wrong dataformat" },
    { 2454, "DDE-Execute - unknown command" },
    { 2455, "\n\n*%ld* VerbindungWurdeBeendet( %0X ): %s" },
    { 2460, "\n**  Incoming call: SI: %0X, Add-SI: %0X, Source/EAZ: %s\n" },
    { 2461, "     origin: %s, info: %s\n" },
    { 2464, "WindowsScreenSaverClass" },
    { 2466, "\nThe File:\n >%s<\nfor reject-announcement could not be opened." },
    { 2500, "&Close" },
    { 2501, ">> busy <<" },
    { 2502, "* free *" },
    { 2503, "can not check" },
    { 2504, "\n***  info: cause: %s\n" },
    { 2507, "Tarvolin.tr0" },
    { 4100, "ALW-File" },
    { 4101, "All files (*.*)" },
    { 4102, "Select ALW-file for reject-message" },
    { 4103, "The ALW-file for reject-message is invalid" },
    { 4504, "\nThis portnumber is invalid. Please change under 'network-parameter'." },
    { 4505, "Own IP-Adress:  %s" },
    { 4511, "** No connection to the Tarvolin-Server - please wait **" },
    { 4513, "Network-Errormessage" },
    { 4518, "*** Start ISDNNet-Trace %s ***\r\n" },
    { 4519, "SendToClients(x=%d): %d" },
    { 4525, "'%c'> %lu: %s, %s | %lu, %lu, %s" },
    { 4526, ">> Bitte warten. IP-Adresse und Hostname wird ermittelt <<" },
    { 4530, "Call to number: %s" },
    { 4532, "Can not load TAPI-function." },
    { 4533, "Can not load TAPI." },
    { 4534, "Call with TAPI failed (%ld)." },
    { 4535, ": baud=2400 parity=N data=8 stop=1" },
    { 4536, ": baud=9600 parity=N data=8 stop=1" },
    { 4537, "Fataler Dynalink-Fehler" },
    { 4539, "WSACancelAsyncRequest" },
    { 4540, "WSAAsyncGetHostByName" },
    { 4542, "WSAAsyncSelect(): %d" },
    { 4900, "\nCould not start NotePad for print/edit." },
};

// Texts that are strftime formats: their conversions may change order between languages.
const std::set<int> kTimeFormats = { 2204, 2267 };

// Collects the ids into a set, so order is ignored and duplicates collapse. Equal sets mean the
// same ids, not the same number of entries.
std::set<int> ids(std::span<const StringEntry> strings)
{
    std::set<int> result;
    for (const StringEntry& entry : strings)
        result.insert(entry.id);
    return result;
}

// The printf conversions of a text, as length modifier and conversion letter ("ld", "s").
std::vector<std::string> conversions(std::string_view text)
{
    // The elements are compared in order, which matters because printf arguments are consumed by
    // position.
    std::vector<std::string> result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        std::size_t j = i + 1;
        // "%%" is a literal percent sign: both characters are skipped and nothing is recorded, so
        // "100%%" yields an empty list.
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        // Flags such as '-' or '0' are skipped, so "%-24s" and "%02X" are recorded as "s" and "X".
        while (j < text.size() && std::strchr("-+ #0", text[j]))
            ++j;
        // Width and precision are skipped, including '*'. The argument that '*' consumes is not
        // recorded, so "%*d" yields only "d".
        while (j < text.size()
            && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '*' || text[j] == '.'))
            ++j;
        std::string conversion;
        // Length modifiers are kept, so "%ld" gives "ld" and "%lu" gives "lu", and a change from
        // %d to %ld in a translation is detected.
        while (j < text.size() && std::strchr("hlLjzt", text[j]))
            conversion += text[j++];
        // A '%' at the very end of the text has no letter after it and is recorded as an empty
        // string.
        if (j < text.size())
            conversion += text[j];
        result.push_back(conversion);
        // The loop's ++i then moves past the conversion letter.
        i = j;
    }
    return result;
}

TEST(StringTable, BothLanguagesCarryTheSameIds)
{
    // Compares id sets only; whether the texts are filled is checked by the tests below.
    EXPECT_EQ(ids(english().strings()), ids(german().strings()));
    EXPECT_EQ(english().language(), reslib::Language::English);
    EXPECT_EQ(german().language(), reslib::Language::German);
}

TEST(StringTable, EveryNamedIdHasAText)
{
    // The ranges are inclusive, so {2029, 2045} checks 17 ids in each language.
    for (const auto& [first, last] : kNamedIds) {
        for (int id = first; id <= last; ++id) {
            EXPECT_FALSE(english().text(id).empty()) << "English text " << id;
            EXPECT_FALSE(german().text(id).empty()) << "German text " << id;
        }
    }
}

TEST(StringTable, EnglishTextsAreThoseOfTheDescription)
{
    // Only the ids listed in kEnglishTexts are checked. The comparison is exact, so stray spaces
    // and newlines in the split fragments count.
    for (const auto& [id, text] : kEnglishTexts)
        EXPECT_EQ(english().text(id), text) << "string " << id;
}

TEST(StringTable, GermanLibraryTranslatesWhatEnglishLacks)
{
    // These four ids hold the marker in English, so German must supply a real text that is not the
    // marker.
    for (int id : { 1000, 1003, 1006, 2052 }) {
        const std::string text = german().text(id);
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_NE(text, kNotInEnglish) << id;
    }
    // The texts the description leaves open exist in both languages.
    for (int id : { 2095, 2096, 2097, 2098, 2099, 2100, 2101, 2102, 2103, 2104, 2105, 2107, 2108, 2109, 2123,
             2124, 2127, 2128, 2247, 2248, 4013, 4015 }) {
        // Not being the marker in English and differing from German means each of these ids has a
        // real text in both languages.
        EXPECT_NE(english().text(id), kNotInEnglish) << id;
        EXPECT_NE(german().text(id), english().text(id)) << id;
    }
}

TEST(StringTable, TextsFitTheLoadLimitAndAreNeverEmpty)
{
    for (const auto* library : { &english(), &german() }) {
        // Walks every entry of each table, not just the named ids.
        for (const StringEntry& entry : library->strings()) {
            const std::size_t length = std::strlen(entry.text);
            EXPECT_GT(length, 0u) << entry.id;
            EXPECT_LE(length, static_cast<std::size_t>(reslib::kMaxTextLength)) << entry.id;
            // Looking the entry up by its id must return this very text. If an id appeared twice
            // with different texts, one of them would fail here.
            EXPECT_EQ(library->text(entry.id), entry.text) << entry.id;
        }
    }
}

TEST(StringTable, TextsAreWindows1252)
{
    for (const auto* library : { &english(), &german() }) {
        for (const StringEntry& entry : library->strings()) {
            const std::string_view text = entry.text;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const auto byte = static_cast<unsigned char>(text[i]);
                // Five bytes that Windows-1252 leaves unassigned.
                EXPECT_TRUE(byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D)
                    << entry.id;
                // A UTF-8 umlaut (0xC3 then a continuation byte) would mean the source slipped.
                if (byte == 0xC3 && i + 1 < text.size()) {
                    // i + 1 < text.size() keeps this read inside the text; a 0xC3 as the last byte
                    // is not checked against a following byte.
                    const auto next = static_cast<unsigned char>(text[i + 1]);
                    EXPECT_FALSE(next >= 0x80 && next <= 0xBF) << entry.id;
                }
            }
        }
    }
    // Two German texts with non-ASCII bytes are compared byte for byte, showing that the
    // single-byte encoding is kept.
    EXPECT_EQ(german().text(106), "Best\xE4tigung");
    EXPECT_EQ(german().text(2500),
        "&Schlie\xDF"
        "en");
}

TEST(StringTable, TranslationsKeepTheFormatConversions)
{
    for (const StringEntry& entry : english().strings()) {
        // A German id with no text gives an empty string and therefore no conversions, which fails
        // for any English text that has some.
        const std::string other = german().text(entry.id);
        if (std::string_view(entry.text) == kNotInEnglish)
            continue;
        auto expected = conversions(entry.text);
        auto actual = conversions(other);
        // Only strftime formats are sorted before comparing. For 2267, "%d.%m.%y at %H:%M" yields
        // d, m, y, H, M, and sorting lets a translation reorder them.
        if (kTimeFormats.contains(entry.id)) {
            std::sort(expected.begin(), expected.end());
            std::sort(actual.begin(), actual.end());
        }
        EXPECT_EQ(actual, expected) << "string " << entry.id << ": \"" << other << "\"";
    }
}

TEST(StringTable, JoinedMessagesReadAsOne)
{
    // Parts of one message live in consecutive ids and are shown joined.
    const std::string actionHelp = english().text(1011) + english().text(1012);
    // Only the joined text is checked, because the sentence crosses the boundary between ids 1011
    // and 1012.
    EXPECT_NE(actionHelp.find("this action is executed with every call to number 5 (or 1235, 5335, ...)\n"),
        std::string::npos);
    std::string listenFailed;
    // Ids 2408 to 2411 are joined in order. The exact result shows that each break between
    // fragments keeps its single space or newline.
    for (int id = 2408; id <= 2411; ++id)
        listenFailed += english().text(id);
    EXPECT_EQ(listenFailed,
        "The Tarvolin could not be activated,\nerrorcode %X (%s). Maybe problems with a second, "
        "ISDN-program. "
        "Please try to change settings 'which EAZ's to control ?'");
}

// The entry point itself: LoadString's contract of a bounded, always terminated copy.
TEST(StringTable, LoadTextCopiesBoundedAndTerminated)
{
    int error = 0;
    std::string message;
    auto library = platform::SharedLibrary::open(
        (reslibtest::libraryDirectory() / reslib::ResourceLibrary::fileName(reslib::Language::English))
            .string(),
        error, message);
    // The library is opened with the platform wrapper, bypassing ResourceLibrary's checks of the
    // export and the layout.
    ASSERT_TRUE(library) << message;
    // The symbol is cast to LoadTextFn, the signature the loader expects of this export.
    auto loadText = reinterpret_cast<reslib::LoadTextFn>(library->symbol(reslib::exportname::LoadText));
    ASSERT_NE(loadText, nullptr);

    // The buffer is prefilled with 'x' so that any byte written past the terminator shows.
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // With size 5, four characters of "Message..." plus the terminator are written and 4 is
    // returned; buffer[5] stays 'x', so nothing beyond the given size was touched.
    EXPECT_EQ(loadText(100, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Mess");
    EXPECT_EQ(buffer[5], 'x');

    // An unknown id returns 0 but still writes a terminator, leaving an empty string.
    EXPECT_EQ(loadText(4711, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    buffer[0] = 'x';
    // With size 0 there is no room even for the terminator, so nothing is written; a null buffer
    // likewise returns 0.
    EXPECT_EQ(loadText(100, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(loadText(100, nullptr, 8), 0);
}

} // namespace

/*
 * Tests Settings, which reads Tarvolin.dat, a text file of '$' records keyed by one character, '@'
 * own-number lines, '$m' reject-message lines and older directory lines. It writes the file back
 * with Format and Save. The fixture gives each test a TempDir, a FakeScreen of 1024 by 768 and
 * ScopedServices, whose message box and string table tests inspect or fill; load builds Settings
 * from the directory, and loadText first replaces the file. Most tests feed a few lines and check
 * fields, covering one rule each: older record forms, option bits, range and length limits,
 * damaged lines and line ends. The last tests cover when Save writes, what it takes from the main
 * window, and how it reacts to a failed or redirected write.
 */
#include "callerdata/settings.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

using base::fixedText;
using base::setFixedText;
using callerdata::CallerEntry;
using callerdata::MsnEntry;
using callerdata::RejectMessageEntry;
using callerdata::Settings;

namespace {

class SettingsTest : public testing::Test {
protected:
    void writeFile(const std::string& text)
    {
        // Binary mode, so the tests' CR, LF and high bytes reach the file unchanged.
        std::ofstream out(dir / "Tarvolin.dat", std::ios::binary);
        out << text;
    }

    std::string readFile(const std::string& name = "Tarvolin.dat") const
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The settings of the test directory, read from what writeFile left there.
    std::unique_ptr<Settings> load() { return std::make_unique<Settings>(dir.path(), screen); }

    // Replaces the settings file, then loads, so each call sees only the given text.
    std::unique_ptr<Settings> loadText(const std::string& text)
    {
        writeFile(text);
        return load();
    }

    // A directory file of one entry, so that the directory is not empty when the settings load.
    void writeDirectoryWithOneEntry()
    {
        CallerDirectoryFile file(dir.path());
        CallerEntry entry {};
        setFixedText(entry.Number, "0301111");
        setFixedText(entry.Name, "Vorhanden");
        // After SaveDirectory the directory has a file of its own on disk, which
        // LegacyLinesAreLeftAloneOnceTheDirectoryHasItsFile relies on.
        file.directory.Append(entry);
        file.directory.SaveDirectory();
    }

    struct CallerDirectoryFile {
        explicit CallerDirectoryFile(const std::filesystem::path& path)
            : directory(path)
        {
        }
        callerdata::CallerDirectory directory;
    };

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    // Every Settings gets this screen; its size bounds the icon position, and set changes it for
    // later loads.
    testsupport::FakeScreen screen { 1024, 768 };
};

// The file a program with nothing changed writes: every record in its place and format.
TEST_F(SettingsTest, DefaultsAreWrittenRecordByRecord)
{
    auto settings = load();
    EXPECT_EQ(settings->Language, 4711);
    EXPECT_EQ(settings->NoteTarget[1], 'E');
    // Records come out in a fixed order, one per line, each ended by CR LF. $X 63 sets bits 0 to
    // 5, switching on the first six options. Options whose set bit means off (whenSet 0 in
    // EveryOptionBitStandsForItsOwnValue) are on here because their bits are clear. "$3 -1 -1" is
    // the unset icon position.
    EXPECT_EQ(settings->Format(),
        "# 0 0 -1 1 1 1023 1\r\n"
        "$0 Tarvolin\r\n"
        "$1 Rufnummer\r\n"
        "$3 -1 -1 0 0\r\n"
        "$4 42|0||\r\n"
        "$7 7\r\n"
        "$8 0||\r\n"
        "$9 162\r\n"
        "$H 0\r\n"
        "$L 0|0|1\r\n"
        "$M 1|\r\n"
        "$N 4711\r\n"
        "$O 3\r\n"
        "$P 0|0|\r\n"
        "$Q 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n"
        "$R 0|||0|0\r\n"
        "$S |||\r\n"
        "$T ||0\r\n"
        "$U ||||\r\n"
        "$V 2147483648|2147483648|2147483648|2147483648\r\n"
        "$W \r\n"
        "$X 63\r\n"
        "$Y 4294967295|4294967295\r\n"
        "$Z \xFF|\xFF\r\n"
        "$+ 575|186\r\n"
        "$D 1\r\n"
        "$n q7#Rw!2mZ&8vLp{4Tx)9bN%e5K||\r\n");
}

// Moves every field away from its default, so a round trip cannot pass just because defaults read
// back as defaults.
void fillEverything(Settings& s)
{
    s.ShowCalledNumber = 0;
    s.SaveAllCallsToTel = 0;
    s.EazMask = 0x2AA;
    s.AlwaysOnTop = 0;
    s.IconPosX = 10;
    s.IconPosY = 20;
    s.WindowPosX = -30;
    s.WindowPosY = 40;
    s.MainWindowSize = 3;
    s.FreeWidth = 800;
    s.FreeHeight = 600;
    setFixedText(s.DdeServiceName, "Dienst");
    setFixedText(s.DdeTopicName, "Thema");
    setFixedText(s.DdeClientServer, "Server");
    setFixedText(s.DdeClientTopic, "Topic");
    setFixedText(s.DdeClientFormat, "$R->$M");
    setFixedText(s.DdeClientItem, "Item");
    s.ZeroPadding = -2;
    s.RejectCause = 5;
    s.RejectSuppressed = 1;
    setFixedText(s.SuppressedRejectMessage, "/snd/anonym.wav");
    s.RejectUnidentified = 1;
    // Two file names of full length make a line longer than 512 bytes.
    setFixedText(s.UnidentifiedRejectMessage, "/snd/" + std::string(250, 'a'));
    s.RejectNotInDirectory = 1;
    s.RejectByBusyTone = 0;
    setFixedText(s.RejectMessageFile, "/snd/besetzt.wav");
    s.TelIncludesNoNumber = 0;
    s.TelPerMsn = 1;
    s.LoadCallsCount = 50;
    s.LoadCallsChoice = 2;
    s.LoadCallsByChoice = 0;
    setFixedText(s.UnknownNumberText, "<unbekannt>");
    setFixedText(s.UnknownNameText,
        "<Gr\xFC\xDF"
        "e>");
    s.ListFont.Height = -13;
    s.ListFont.Weight = 700;
    s.ListFont.Italic = 1;
    s.ListFont.CharSet = 238;
    s.ListFont.PitchAndFamily = 49;
    setFixedText(s.ListFont.FaceName, "Courier New");
    s.ListColours[0] = 0x0000FF;
    s.ListColours[3] = 0x00FF00;
    s.NoRightClickDial = 1;
    s.Language = 1;
    s.ServiceMask = 0xFFFF;
    s.DoubleClickMode = 2;
    setFixedText(s.DoubleClickProgram, "/usr/bin/notiz $R");
    setFixedText(s.DialString, "ATDT$R");
    s.DialDevice = 4;
    s.DialFlags = 5;
    setFixedText(s.LcrPrefix1, "01013");
    setFixedText(s.LcrPrefix2, "010880");
    setFixedText(s.LcrLocalPrefix, "0201");
    s.CdStartMode = 1;
    s.CdDisplayTime = 30;
    s.CdManualQuery = 1;
    setFixedText(s.CdPath, "/cdrom/dinfo");
    setFixedText(s.NoteTarget, "Notizen");
    s.ExtraWindowX = -5;
    s.ExtraWindowY = 300;
    setFixedText(s.NetServerAddress, "192.168.1.2");
    setFixedText(s.NetPort, "4711");
    setFixedText(s.NetKey, "another key");
    setFixedText(s.NetAllowedClients, "192.168.1.0/24, 10.0.0.7");
    setFixedText(s.NetBindAddress, "192.168.1.2");
    setFixedText(s.TRecordText, "alt");
    setFixedText(s.TRecordName, "name");
    s.TRecordNumber = -7;
    setFixedText(s.URecordText, "frei");
    // Every option of $X away from its default.
    s.CdMessageNoCd = 0;
    s.RejectHotkey = 0;
    s.UseCapi20 = 0;
    s.ColumnAlignment = 0;
    s.RejectConfirm = 0;
    s.CapiPolling = 0;
    s.ShowServiceIndicator = 1;
    s.InitAfterEveryCall = 1;
    s.DdeWithName = 1;
    s.DdeWithCalledNumber = 1;
    s.DoubleClickConfirm = 1;
    s.CdOption2 = 1;
    s.ServiceAsText = 1;
    s.NoteForwarding = 1;
    s.SecondCard = 1;
    s.ThreeColumns = 0;
    s.CdOption1 = 1;
    s.NoteOption = 0;
    s.CdOption3 = 0;
    s.ShowPlace = 0;
    s.AreaCodeInParentheses = 0;
    s.ShowStatusLine = 0;
    s.NetClient = 1;
    s.NetOption2 = 0;
    s.NetClearAtMidnight = 1;
    s.DirectorySortByName = 1;
    s.StartIconic = 1;
    s.OnlyListedMsns = 1;
    s.AlwaysWildcard = 1;
    s.NetSendEntries = 1;
    s.NetDialLocal = 1;
    s.AskOnQuit = 0;
    s.DesktopNotification = 0;

    MsnEntry office = MsnEntry::Cleared();
    setFixedText(office.Number, "4711");
    setFixedText(office.ShortName, "B\xFCro");
    office.Service = 1;
    office.Attributes = MsnEntry::RejectInPeriod | MsnEntry::RejectWithFile;
    office.PeriodKind = MsnEntry::WorkingDays;
    setFixedText(office.From, "18:00");
    setFixedText(office.To, "7:30");
    setFixedText(office.RejectFile, "/snd/feierabend.wav");
    s.msnEntries().Add(&office);
    MsnEntry fax = MsnEntry::Cleared();
    setFixedText(fax.Number, "4712");
    setFixedText(fax.ShortName, "Fax");
    s.msnEntries().Add(&fax);

    RejectMessageEntry message {};
    setFixedText(message.Number, "0301234*");
    setFixedText(message.Name, "Werbung");
    message.Service = 1;
    setFixedText(message.File, "/snd/nein.wav");
    s.rejectMessages().Add(&message);
}

TEST_F(SettingsTest, WrittenFileReadsBackToTheSameValues)
{
    std::string written;
    {
        auto settings = load();
        fillEverything(*settings);
        // Format is taken before Save, so the test also shows that Save writes exactly this text.
        written = settings->Format();
        settings->markDirty();
        settings->Save(Settings::AlsoDirectory::No);
        // A successful Save clears the dirty flag.
        EXPECT_FALSE(settings->SettingsDirty);
    }
    EXPECT_EQ(readFile(), written);

    auto again = load();
    // Reading the file back and formatting again must give the same bytes, and loading must not
    // mark the settings dirty.
    EXPECT_EQ(again->Format(), written);
    EXPECT_FALSE(again->SettingsDirty);
    // The values whose written form differs from the value itself.
    EXPECT_EQ(again->ListFont.Height, -13);
    EXPECT_EQ(again->ListFont.faceName(), "Courier New");
    EXPECT_EQ(again->ExtraWindowX, -5);
    EXPECT_EQ(again->WindowPosX, -30);
    EXPECT_EQ(again->TRecordNumber, -7);
    EXPECT_EQ(again->ServiceMask, 0xFFFF);
    EXPECT_EQ(fixedText(again->UnknownNameText),
        "<Gr\xFC\xDF"
        "e>");
    // NoteTarget was set to "Notizen", so its second byte is 'o'.
    EXPECT_EQ(again->NoteTarget[1], 'o');
    EXPECT_EQ(again->RejectSuppressed, 1);
    EXPECT_EQ(fixedText(again->UnidentifiedRejectMessage), "/snd/" + std::string(250, 'a'));
    EXPECT_EQ(again->TelIncludesNoNumber, 0);
    EXPECT_EQ(again->UseCapi20, 0);
    EXPECT_EQ(again->AskOnQuit, 0);
    EXPECT_EQ(again->DesktopNotification, 0);
    EXPECT_EQ(fixedText(again->NetKey), "another key");
    EXPECT_EQ(fixedText(again->NetAllowedClients), "192.168.1.0/24, 10.0.0.7");
    EXPECT_EQ(fixedText(again->NetBindAddress), "192.168.1.2");
    ASSERT_EQ(again->msnEntries().count(), 2u);
    const auto& office = again->msnEntries().as<MsnEntry>(0);
    EXPECT_EQ(office.shortName(), "B\xFCro");
    // RejectInPeriod | RejectWithFile, as set in fillEverything, come back as 0x11.
    EXPECT_EQ(office.Attributes, 0x11u);
    EXPECT_EQ(office.from(), "18:00");
    EXPECT_EQ(office.to(), "7:30");
    EXPECT_EQ(office.rejectFile(), "/snd/feierabend.wav");
    ASSERT_EQ(again->rejectMessages().count(), 1u);
    EXPECT_EQ(again->rejectMessages().as<RejectMessageEntry>(0).file(), "/snd/nein.wav");
}

struct XBitCase {
    int bit;
    // Pointer to the Settings field that bit stands for. whenSet is the field's value when the bit
    // is set; a clear bit gives 1 - whenSet.
    std::int32_t Settings::*value;
    std::int32_t whenSet;
};

// Each bit of $X alone: read into its option, and written back as that bit alone.
TEST_F(SettingsTest, EveryOptionBitStandsForItsOwnValue)
{
    const XBitCase cases[] = {
        { 0, &Settings::CdMessageNoCd, 1 },
        { 1, &Settings::RejectHotkey, 1 },
        { 2, &Settings::UseCapi20, 1 },
        { 3, &Settings::ColumnAlignment, 1 },
        { 4, &Settings::RejectConfirm, 1 },
        { 5, &Settings::CapiPolling, 1 },
        { 6, &Settings::ShowServiceIndicator, 1 },
        { 7, &Settings::InitAfterEveryCall, 1 },
        { 8, &Settings::DdeWithName, 1 },
        { 9, &Settings::DdeWithCalledNumber, 1 },
        { 10, &Settings::DoubleClickConfirm, 1 },
        { 11, &Settings::CdOption2, 1 },
        { 12, &Settings::ServiceAsText, 1 },
        { 13, &Settings::NoteForwarding, 1 },
        { 14, &Settings::SecondCard, 1 },
        { 15, &Settings::ThreeColumns, 0 },
        { 16, &Settings::CdOption1, 1 },
        { 17, &Settings::NoteOption, 0 },
        { 18, &Settings::CdOption3, 0 },
        { 19, &Settings::ShowPlace, 0 },
        { 20, &Settings::AreaCodeInParentheses, 0 },
        { 21, &Settings::ShowStatusLine, 0 },
        { 22, &Settings::NetClient, 1 },
        { 23, &Settings::NetOption2, 0 },
        { 24, &Settings::NetClearAtMidnight, 1 },
        { 25, &Settings::DirectorySortByName, 1 },
        { 26, &Settings::StartIconic, 1 },
        { 27, &Settings::OnlyListedMsns, 1 },
        { 28, &Settings::AlwaysWildcard, 1 },
        { 29, &Settings::NetSendEntries, 1 },
        { 30, &Settings::NetDialLocal, 1 },
        { 31, &Settings::AskOnQuit, 0 },
    };
    for (const XBitCase& c : cases) {
        SCOPED_TRACE(c.bit);
        // unsigned long, so bit 31 is shifted without overflowing an int; to_string then gives the
        // decimal form the file uses, 2147483648 for bit 31.
        const unsigned long bit = 1ul << c.bit;
        auto settings = loadText("$X " + std::to_string(bit) + "\r\n");
        EXPECT_EQ((*settings).*c.value, c.whenSet);
        // Every other option is off (set bits of options that default to on are off too).
        for (const XBitCase& other : cases) {
            if (other.bit != c.bit) {
                EXPECT_EQ((*settings).*other.value, 1 - other.whenSet) << "bit " << other.bit;
            }
        }
        settings.reset();

        // Written alone: only this option differs from "all bits clear".
        Settings fresh(dir.path() / "none", screen);
        // Clears every bit first, so after one field is set Format must give exactly that bit's
        // value in $X.
        fresh.Read(std::string_view("$X 0\r\n"));
        (fresh).*c.value = c.whenSet;
        EXPECT_NE(fresh.Format().find("$X " + std::to_string(bit) + "\r\n"), std::string::npos);
    }
}

TEST_F(SettingsTest, RejectRecordTakesBitsFilesAndTheOldDdeValue)
{
    // Bits 0x01 and 0x04 with no file names: the reject flag cannot stay without its file.
    auto settings = loadText("$4 42|5||\r\n");
    EXPECT_EQ(settings->RejectSuppressed, 0);
    EXPECT_EQ(settings->TelIncludesNoNumber, 0);
    EXPECT_EQ(settings->DdeWithName, 0);

    // 3 sets bits 0x01 and 0x02, but only the first has a file. RejectSuppressed stays on with
    // "/a.wav", while RejectUnidentified is dropped for want of its file.
    settings = loadText("$4 42|3|/a.wav|\r\n");
    EXPECT_EQ(settings->RejectSuppressed, 1);
    EXPECT_EQ(settings->RejectUnidentified, 0);
    EXPECT_EQ(fixedText(settings->SuppressedRejectMessage), "/a.wav");

    // A first number other than 42 is the DDE name option of older versions.
    settings = loadText("$4 1|0||\r\n");
    EXPECT_EQ(settings->DdeWithName, 1);
}

TEST_F(SettingsTest, OlderSingleNumberRecordsKeepTheirOldMeaning)
{
    // Single values in $L, $M and $P are older forms. $2, $5, $6, $I, $J and $K each set one
    // option that newer files keep as a $X bit.
    auto settings
        = loadText("$L 0\r\n$M 0\r\n$P /cd/prog\r\n$2 1\r\n$5 1\r\n$6 1\r\n$I 0\r\n$J 0\r\n$K 0\r\n");
    EXPECT_EQ(settings->UseCapi20, 0);
    EXPECT_EQ(settings->LoadCallsCount, 0);
    EXPECT_EQ(settings->LoadCallsByChoice, 1);
    EXPECT_EQ(settings->RejectHotkey, 0);
    EXPECT_EQ(settings->RejectByBusyTone, 1);
    EXPECT_EQ(fixedText(settings->CdPath), "/cd/prog");
    EXPECT_EQ(settings->CdDisplayTime, 0u);
    EXPECT_EQ(settings->DdeWithCalledNumber, 1);
    EXPECT_EQ(settings->InitAfterEveryCall, 1);
    EXPECT_EQ(settings->ShowServiceIndicator, 1);
    EXPECT_EQ(settings->CapiPolling, 0);
    EXPECT_EQ(settings->RejectConfirm, 0);
    EXPECT_EQ(settings->ColumnAlignment, 0);

    // The same letters in their newer multi-field forms, read field by field: $L
    // count|choice|flag, $M flag|file, $P time|flag|path.
    settings = loadText("$L 20|3|0\r\n$M 0|/x.wav\r\n$P 15|1|/cd/prog\r\n");
    EXPECT_EQ(settings->UseCapi20, 4711);
    EXPECT_EQ(settings->LoadCallsCount, 20);
    EXPECT_EQ(settings->LoadCallsChoice, 3);
    EXPECT_EQ(settings->LoadCallsByChoice, 0);
    EXPECT_EQ(settings->RejectHotkey, 1);
    EXPECT_EQ(settings->RejectByBusyTone, 0);
    EXPECT_EQ(fixedText(settings->RejectMessageFile), "/x.wav");
    EXPECT_EQ(settings->CdDisplayTime, 15u);
    EXPECT_EQ(settings->CdManualQuery, 1);
}

TEST_F(SettingsTest, FontRecordResetsImplausibleHeights)
{
    struct Case {
        const char* line;
        std::int32_t height;
        std::int32_t weight;
        const char* face;
    };
    // Fields are read by position: height first, weight fifth, italic sixth, character set ninth,
    // pitch and family thirteenth, and the face name from the fourteenth to the line end.
    const Case cases[] = {
        { "$Q -13 0 0 0 400 0 0 0 0 3 2 1 34 Arial\r\n", -13, 400, "Arial" },
        // The same height as a 32-bit unsigned number, as the file has always held it.
        { "$Q 4294967283 0 0 0 700 0 0 0 0 3 2 1 34 Courier New\r\n", -13, 700, "Courier New" },
        { "$Q 120 0 0 0 700 0 0 0 0 3 2 1 34 Arial\r\n", 0, 0, "" },
        { "$Q 101 0 0 0 700 0 0 0 0 3 2 1 34 Arial\r\n", 0, 0, "" },
        { "$Q 100 0 0 0 700\r\n", 100, 700, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A first $Q sets a different font. The cases expecting 0 and "" thus show a reset, not a
        // value left over from the defaults.
        auto settings = loadText(std::string("$Q 12 0 0 0 500 0 0 0 0 0 0 0 0 Alt\r\n") + c.line);
        EXPECT_EQ(settings->ListFont.Height, c.height);
        EXPECT_EQ(settings->ListFont.Weight, c.weight);
        if (c.height != 100)
            EXPECT_EQ(settings->ListFont.faceName(), c.face);
        else
            EXPECT_EQ(settings->ListFont.faceName(), "Alt"); // a short line leaves the rest
    }
    auto settings = loadText("$Q -13 0 0 0 400 1 0 0 238 3 2 1 34 Arial\r\n");
    EXPECT_EQ(settings->ListFont.Italic, 1);
    EXPECT_EQ(settings->ListFont.CharSet, 238);
    EXPECT_EQ(settings->ListFont.PitchAndFamily, 34);
}

TEST_F(SettingsTest, OwnNumberIsFoundByTheEndOfTheCalledNumber)
{
    auto settings = loadText("@ 5|Fuenf|0|0|0|0:00|0:00|\r\n@ 1235|Lang|0|0|0|0:00|0:00|\r\n");
    const auto found = [&](const char* called) {
        // The second argument is the service; FindMsnEntry returns null when nothing matches.
        const MsnEntry* entry = settings->FindMsnEntry(called, 1);
        return entry != nullptr ? std::string(entry->shortName()) : std::string("-");
    };
    // An entry matches when its number is the end of the called number, and the first match in
    // file order wins. "5335" ends in 5, "5353" does not, and an empty number matches nothing.
    EXPECT_EQ(found("5"), "Fuenf");
    EXPECT_EQ(found("1235"), "Fuenf"); // the first entry wins, not the longer one
    EXPECT_EQ(found("5335"), "Fuenf");
    EXPECT_EQ(found("5353"), "-");
    EXPECT_EQ(found(""), "-");

    settings = loadText(
        "@ 1235|Lang|0|0|0|0:00|0:00|\r\n@ 45|Vier-Fuenf|0|0|0|0:00|0:00|\r\n@ 5|Fuenf|0|0|0|0:00|0:00|\r\n");
    EXPECT_EQ(found("235"), "Fuenf"); // 1235 is longer than the called number
    // "12345" ends both in "45" and in "5"; "45" comes first in the file, so it wins.
    EXPECT_EQ(found("12345"), "Vier-Fuenf");

    // The service filter: 0 takes every service.
    settings = loadText("@ 5|Daten|7|0|0|0:00|0:00|\r\n@ 5|Alle|0|0|0|0:00|0:00|\r\n");
    // For service 7 the entry of service 7 comes first. For service 1 it is passed over and the
    // entry of service 0, which takes every service, is found.
    EXPECT_EQ(std::string(settings->FindMsnEntry("15", 7)->shortName()), "Daten");
    EXPECT_EQ(std::string(settings->FindMsnEntry("15", 1)->shortName()), "Alle");
}

TEST_F(SettingsTest, OwnNumberLinesOfEveryForm)
{
    // Newer lines read number|short name|service|attributes|period kind|from|to|reject file.
    auto settings = loadText("@5 B\xFCro hinten\r\n" // the oldest form: one digit and a name
                             "@ 12|Zeit|0|1|2|123:456|7:00|\r\n" // a From that is no time keeps 0:00
                             "@ |Ohne Nummer|0|0|0|||\r\n" // dropped
                             "@ 0123456789012345678901234567|"
        + std::string(40, 'N')
        + "\r\n"
          "@ 77\r\n");
    // Four of the five lines are kept, because the line without a number is dropped.
    ASSERT_EQ(settings->msnEntries().count(), 4u);
    const auto& oldest = settings->msnEntries().as<MsnEntry>(0);
    EXPECT_EQ(oldest.number(), "5");
    EXPECT_EQ(oldest.shortName(), "B\xFCro hinten");
    const auto& timed = settings->msnEntries().as<MsnEntry>(1);
    EXPECT_EQ(timed.Attributes, 1u);
    EXPECT_EQ(timed.PeriodKind, 2u);
    EXPECT_EQ(timed.from(), "0:00");
    EXPECT_EQ(timed.to(), "7:00");
    const auto& cut = settings->msnEntries().as<MsnEntry>(2);
    // Number and short name are both cut to 23 characters.
    EXPECT_EQ(cut.number(), "01234567890123456789012");
    EXPECT_EQ(cut.shortName(), std::string(23, 'N'));
    const auto& bare = settings->msnEntries().as<MsnEntry>(3);
    EXPECT_EQ(bare.number(), "77");
    // A line that ends after the number still gets the time default, "0:00".
    EXPECT_EQ(bare.to(), "0:00");
}

TEST_F(SettingsTest, RejectMessagesWithoutFileAreNotKept)
{
    auto settings = loadText("$m 0301234|Meier|1|0|/snd/meier.wav\r\n$m 0305678|Schulz|1|0|\r\n");
    ASSERT_EQ(settings->rejectMessages().count(), 1u);
    // The lookup takes number, name and service; asking for service 7 finds nothing.
    const RejectMessageEntry* found = settings->FindRejectMessage("0301234", "Meier", 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->file(), "/snd/meier.wav");
    EXPECT_EQ(settings->FindRejectMessage("0301234", "Meier", 7), nullptr);
}

TEST_F(SettingsTest, HeaderPositionOfOlderVersions)
{
    struct Case {
        const char* text;
        std::int32_t iconX, iconY, windowX, windowY;
    };
    // The header reads icon or window x, y, then a mode. With 1 the pair fills the icon position,
    // with 0 the window position, and with -1 neither. A later $3 with a real icon position
    // overrides the header.
    const Case cases[] = {
        { "# 100 200 1 1 1 1023 1\r\n", 100, 200, 0, 0 },
        // -1/-1 counts as not set, so the header's position still applies.
        { "# 100 200 1 1 1 1023 1\r\n$3 -1 -1 0 0\r\n", 100, 200, 0, 0 },
        { "# 100 200 1 1 1 1023 1\r\n$3 50 60 0 0\r\n", 50, 60, 0, 0 },
        { "# 100 200 0 1 1 1023 1\r\n", -1, -1, 100, 200 },
        { "# 100 200 0 1 1 1023 1\r\n$3 -1 -1 7 8\r\n", -1, -1, 7, 8 },
        // What this program writes: the third value -1 leaves the position alone.
        { "# 0 0 -1 1 1 1023 1\r\n$3 -1 -1 5 6\r\n", -1, -1, 5, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto settings = loadText(c.text);
        EXPECT_EQ(settings->IconPosX, c.iconX);
        EXPECT_EQ(settings->IconPosY, c.iconY);
        EXPECT_EQ(settings->WindowPosX, c.windowX);
        EXPECT_EQ(settings->WindowPosY, c.windowY);
    }
    // The fourth to seventh header values fill ShowCalledNumber, SaveAllCallsToTel, EazMask and
    // AlwaysOnTop. With 0 0 255 0 each moves off the 1 1 1023 1 written by default.
    auto settings = loadText("# 0 0 -1 0 0 255 0\r\n");
    EXPECT_EQ(settings->ShowCalledNumber, 0);
    EXPECT_EQ(settings->SaveAllCallsToTel, 0);
    EXPECT_EQ(settings->EazMask, 255);
    EXPECT_EQ(settings->AlwaysOnTop, 0);
}

TEST_F(SettingsTest, IconPositionIsKeptOnTheScreen)
{
    auto settings = loadText("$3 5000 5000 0 0\r\n");
    // On 1024 by 768 an icon position beyond the screen becomes 1024 - 32 and 768 - 32.
    EXPECT_EQ(settings->IconPosX, 992);
    EXPECT_EQ(settings->IconPosY, 736);

    settings = loadText("$3 -20 100 0 0\r\n");
    // A negative x is not raised to 0 but moved to the same right-hand place, 992; the y of 100
    // fits and stays.
    EXPECT_EQ(settings->IconPosX, 992);
    EXPECT_EQ(settings->IconPosY, 100);

    screen.set(1920, 1080);
    settings = loadText("$3 1500 1000 0 0\r\n");
    EXPECT_EQ(settings->IconPosX, 1500);
    EXPECT_EQ(settings->IconPosY, 1000);

    settings = loadText("$3 -1 -1 0 0\r\n");
    // -1/-1 marks an unset position and passes through unchanged.
    EXPECT_EQ(settings->IconPosX, -1);
    EXPECT_EQ(settings->IconPosY, -1);
}

TEST_F(SettingsTest, LegacyDirectoryLinesAreTakenIntoTheDirectory)
{
    // The oldest form (number|name) brings the migration warning.
    auto settings = loadText("$0 Tarvolin\r\n0309999|Zweiter\r\n0301234|Meier, Hans\r\n");
    // Lines with no record mark are directory entries. They are sorted by number, so the line
    // given second comes first.
    ASSERT_EQ(settings->directory().count(), 2u);
    EXPECT_EQ(settings->directory().entry(0).number(), "0301234"); // sorted by number
    EXPECT_EQ(settings->directory().entry(0).name(), "Meier, Hans");
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].caption, "Meldung Tarvolin");
    EXPECT_EQ(services.messageBox.shown()[0].text,
        "Achtung: Die Anrufer/Namenzuordnung (in Tarvolin.dat) ist NICHT abw\xE4rtskompatibel zur "
        "Vorg\xE4ngerversion!\nDie alten Daten werden jetzt \xFC"
        "bernommen und im neuen Format gespeichert.");
    // Taking the lines into the directory does not mark the settings dirty.
    EXPECT_FALSE(settings->SettingsDirty);
    // The lines are never written back: the entries live in the directory from now on.
    EXPECT_EQ(settings->Format().find("Meier"), std::string::npos);
    settings.reset();
    services.messageBox.clear();

    // The form with services: number|name|service|reject|additional service, no warning.
    settings = loadText(
        "0401*|Hamburg Werbung|1|1|2\r\n" + std::string(30, '7') + "|" + std::string(40, 'L') + "\r\n");
    ASSERT_EQ(settings->directory().count(), 2u);
    const CallerEntry& hamburg = settings->directory().entry(0);
    EXPECT_EQ(hamburg.number(), "0401*");
    EXPECT_EQ(hamburg.Service, 1);
    EXPECT_EQ(hamburg.Reject, 1);
    EXPECT_EQ(hamburg.AddService, 2);
    EXPECT_TRUE(hamburg.isWildcard());
    const CallerEntry& cut = settings->directory().entry(1);
    // The number is cut to 21 characters and the name to 26, from 30 and 40.
    EXPECT_EQ(cut.number(), std::string(21, '7'));
    EXPECT_EQ(cut.name(), std::string(26, 'L'));
    EXPECT_EQ(services.messageBox.shown().size(), 1u); // the second line was of the old form
}

TEST_F(SettingsTest, LegacyLinesAreLeftAloneOnceTheDirectoryHasItsFile)
{
    writeDirectoryWithOneEntry();
    // With the directory file there, the legacy line is ignored: the count stays at the one saved
    // entry and no warning is shown.
    auto settings = loadText("0301234|Meier\r\n");
    EXPECT_EQ(settings->directory().count(), 1u);
    EXPECT_TRUE(services.messageBox.shown().empty());
}

// A record of a later version is passed over, and what follows it is read; this is how the
// versions before the pop-up setting read a file with its record.
TEST_F(SettingsTest, RecordsOfLaterVersionsAreSkipped)
{
    auto settings = loadText("$7 9\r\n$j 1|neu|\xFF\r\n$D 0\r\n$N 1\r\n");
    EXPECT_EQ(settings->ZeroPadding, 9);
    // $D 0 after the unknown $j is still read, and Format leaves out the unknown record.
    EXPECT_EQ(settings->DesktopNotification, 0);
    EXPECT_EQ(settings->Language, 1);
    EXPECT_EQ(settings->Format().find("$j"), std::string::npos);
    EXPECT_EQ(loadText("$N 1\r\n")->DesktopNotification, 1); // a file without the record
}

TEST_F(SettingsTest, BlankLineHidesEverythingAfterIt)
{
    // The read stops at the empty line, so $N and the '@' line after it are never seen. Language
    // keeps its default and no own number is loaded.
    auto settings = loadText("$7 9\r\n\r\n$N 1\r\n@ 5|Fuenf|0|0|0|0:00|0:00|\r\n");
    EXPECT_EQ(settings->ZeroPadding, 9);
    EXPECT_EQ(settings->Language, 4711);
    EXPECT_EQ(settings->msnEntries().count(), 0u);
}

TEST_F(SettingsTest, DamagedLinesKeepWhatIsWhole)
{
    // The record text runs past the 1023-byte cut, so "$N 1|" at its end would change Language
    // only if the tail were read as a line.
    const std::string longLine = "$0 " + std::string(1100, 'x') + "$N 1|\r\n";
    auto settings
        = loadText("$N 0\r\n" + longLine // cut at 1023 bytes; its tail is not read as a line of its own
            + "$8 3\r\n" // separators missing: the fields after them stay as they were
            + "$R 1|/bin/prog\r\n" //
            + "$Y 7\r\n" //
            + "$+ |99\r\n" // an empty number leaves its value
            + std::string("\x01\xFF|\x00\x80$X 0\r\n", 10) // binary junk
            + "$\r\n@\r\n$Z\r\n" // too short for a record
            + "$7 5\r\n$8 12|host|99\r\n" // values outside their range
            + "$O 1\r\n");
    EXPECT_EQ(settings->Language, 0);
    // The 1100 'x' bytes are cut again to 31, the size of DdeServiceName.
    EXPECT_EQ(fixedText(settings->DdeServiceName), std::string(31, 'x'));
    // "$8 3" sets the first field only; the later "$8 12|host|99" is out of range in its first
    // field, so 3 stays while "host" is taken.
    EXPECT_EQ(settings->RejectCause, 3);
    EXPECT_EQ(settings->DoubleClickMode, 1);
    EXPECT_EQ(fixedText(settings->DoubleClickProgram), "/bin/prog");
    // $R reads mode|program|dial string|device|flags, so the two-field line leaves DialDevice at
    // 0.
    EXPECT_EQ(settings->DialDevice, 0u);
    EXPECT_EQ(settings->ExtraWindowX, 7);
    // The default written as 4294967295 reads as -1, and the one-field $Y leaves it there.
    EXPECT_EQ(settings->ExtraWindowY, -1);
    EXPECT_EQ(settings->FreeWidth, 575);
    EXPECT_EQ(settings->FreeHeight, 99);
    EXPECT_EQ(settings->ZeroPadding, 7);
    EXPECT_EQ(fixedText(settings->NetServerAddress), "host");
    EXPECT_EQ(settings->CdStartMode, 1);
    // The "$X 0" inside the junk line is not at a line start, so the option stays on.
    EXPECT_EQ(settings->CdMessageNoCd, 1); // the $X inside the junk line was not taken
    EXPECT_EQ(settings->directory().count(), 0u);
    EXPECT_TRUE(services.messageBox.shown().empty());
}

TEST_F(SettingsTest, LineEndsOfEveryKindAndTextsCutToTheirFields)
{
    // LF alone, CR alone and CR LF each end a line.
    auto settings
        = loadText("$N 1\n$O 2\r$7 8\r\n$S " + std::string(200, 's') + "|t|f|i\r\n$U u|0101234|2|3|\r\n");
    EXPECT_EQ(settings->Language, 1);
    EXPECT_EQ(settings->CdStartMode, 2);
    EXPECT_EQ(settings->ZeroPadding, 8);
    // The 200-byte server name is cut to 139 characters. The remaining fields after the separators
    // are still read, so "i" reaches DdeClientItem.
    EXPECT_EQ(fixedText(settings->DdeClientServer), std::string(139, 's'));
    EXPECT_EQ(fixedText(settings->DdeClientItem), "i");
    // The second field of $U is cut to six characters: "0101234" becomes "010123".
    EXPECT_EQ(fixedText(settings->LcrPrefix1), "010123");
}

TEST_F(SettingsTest, NoteTargetLosesItsFirstStartMarkWhenRead)
{
    auto settings = loadText("$W \r\n");
    // An empty $W leaves the second byte zero, while a file without $W keeps the default 'E'
    // there.
    EXPECT_EQ(settings->NoteTarget[1], '\0');
    settings = loadText("$N 0\r\n");
    EXPECT_EQ(settings->NoteTarget[1], 'E');
}

TEST_F(SettingsTest, EmptyDdeNamesGetTheirDefaults)
{
    // A record with an empty value falls back to the default name rather than leaving the field
    // empty.
    auto settings = loadText("$0 \r\n$1 \r\n");
    EXPECT_EQ(fixedText(settings->DdeServiceName), "Tarvolin");
    EXPECT_EQ(fixedText(settings->DdeTopicName), "Rufnummer");
}

TEST_F(SettingsTest, SaveWritesOnlyWhatChanged)
{
    auto settings = load();
    // Nothing is dirty, so Save writes no file even when asked for the directory too.
    settings->Save(Settings::AlsoDirectory::Yes);
    EXPECT_FALSE(std::filesystem::exists(dir / "Tarvolin.dat"));

    // A change of the directory marks the settings; saving with the directory writes both files.
    CallerEntry entry {};
    setFixedText(entry.Number, "0301234");
    setFixedText(entry.Name, "Meier");
    ASSERT_GE(settings->directory().AddOrReplace(entry), 0);
    EXPECT_TRUE(settings->SettingsDirty);
    // AlsoDirectory::No writes the settings file but not the directory's file, Tarvol01.nam.
    settings->Save(Settings::AlsoDirectory::No);
    EXPECT_TRUE(std::filesystem::exists(dir / "Tarvolin.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Tarvol01.nam"));

    settings->Language = 0;
    settings->markDirty();
    settings.reset(); // program end: everything, the directory included
    EXPECT_TRUE(std::filesystem::exists(dir / "Tarvol01.nam"));
    EXPECT_EQ(load()->Language, 0);
    // The save on destruction goes through ReplaceWhole and leaves no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "Tarvolin.dat.new"));
}

TEST_F(SettingsTest, SaveTakesTheMainWindowPlacement)
{
    auto settings = load();
    settings->MainWindowSize = 3;
    // The placement source is asked at Save time. With MainWindowSize 3 its position goes to
    // WindowPos, and its width and height go to the free size written as $+.
    settings->setPlacementSource([] { return Settings::WindowPlacement { 40, 50, false, 640, 200 }; });
    settings->markDirty();
    settings->Save(Settings::AlsoDirectory::No);
    EXPECT_EQ(settings->WindowPosX, 40);
    EXPECT_EQ(settings->WindowPosY, 50);
    EXPECT_EQ(settings->FreeWidth, 640);
    EXPECT_NE(readFile().find("$+ 640|200\r\n"), std::string::npos);

    // With the third member true and MainWindowSize 0, the position goes to the icon. The window
    // position and free size keep 40/50 and 640.
    settings->setPlacementSource([] { return Settings::WindowPlacement { 900, 700, true, 1, 1 }; });
    settings->MainWindowSize = 0;
    settings->markDirty();
    settings->Save(Settings::AlsoDirectory::No);
    EXPECT_EQ(settings->IconPosX, 900);
    EXPECT_EQ(settings->WindowPosX, 40);
    EXPECT_EQ(settings->FreeWidth, 640);
}

TEST_F(SettingsTest, WriteFailureWarnsAndKeepsTheSettings)
{
    // The message text is strings 2400 to 2403 joined as they stand, and the caption is string
    // 107.
    services.strings.set(2400, "Emergency: The file Tarvolin.dat (configuration)");
    services.strings.set(2401, " could not be written back to the harddisk.\n");
    services.strings.set(2402, "Check your filesystem (e.g. use 'ScanDisk').");
    services.strings.set(2403, " Is the file write protected ?");
    services.strings.set(107, "Errormessage Tarvolin");
    auto settings = load();
    // Something that is not a file stands in the settings file's place.
    std::filesystem::create_directory(dir / "Tarvolin.dat");
    settings->Language = 1;
    settings->markDirty();
    settings->Save(Settings::AlsoDirectory::No);
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text,
        "Emergency: The file Tarvolin.dat (configuration) could not be written back to the harddisk.\n"
        "Check your filesystem (e.g. use 'ScanDisk'). Is the file write protected ?");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "Errormessage Tarvolin");
    EXPECT_EQ(settings->Language, 1);
    // The dirty flag is cleared even on failure, and the values in memory are kept.
    EXPECT_FALSE(settings->SettingsDirty); // no retry
    EXPECT_FALSE(std::filesystem::exists(dir / "Tarvolin.dat.new"));
}

TEST_F(SettingsTest, ALinkPlantedAsTheTemporaryFileLeadsNowhere)
{
    namespace fs = std::filesystem;
    fs::create_directory(dir / "other");
    std::ofstream(dir / "other" / "target", std::ios::binary) << "untouched";
    // A link to a file outside the settings directory stands at the temporary path before Save.
    fs::create_symlink(dir / "other" / "target", dir / "Tarvolin.dat.new");

    auto settings = load();
    settings->Language = 1;
    settings->markDirty();
    settings->Save(Settings::AlsoDirectory::No);
    EXPECT_TRUE(services.messageBox.shown().empty());
    EXPECT_EQ(load()->Language, 1);
    // The save succeeds without a warning, the file the link pointed to keeps its contents, and
    // the link itself is gone.
    EXPECT_EQ(readFile("other/target"), "untouched");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Tarvolin.dat.new")));
}

TEST_F(SettingsTest, LineBreaksInValuesCannotStartRecordsOfTheirOwn)
{
    auto settings = load();
    setFixedText(settings->DialString, "ATD\r\n$N 0\r\n");
    settings->markDirty();
    settings->Save(Settings::AlsoDirectory::No);
    auto again = load();
    EXPECT_EQ(again->Language, 4711);
    // Each CR and LF in a value is written as a space, so "$N 0" stays inside the DialString
    // record and Language keeps its default.
    EXPECT_EQ(fixedText(again->DialString), "ATD  $N 0  ");
}

} // namespace

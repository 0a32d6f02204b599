// The items for the companion program: the index "Notes.dat", the note files and the start of
// the program, for phone calls and for the NOTE and RAWNOTE commands.

#include "base/profilefile.h"
#include "notelib/notecommands.h"
#include "notelib/noteitemwriter.h"
#include "notelib/notetrace.h"
#include "notelib/quillbox.h"
#include "platform/programlauncher.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace notelib;

// Records each start's words and reports success; it needs no lock, because these tests call it
// from one thread.
class RecordingLauncher final : public platform::ProgramLauncher {
public:
    bool start(const std::vector<std::string>& words) override
    {
        started.push_back(words);
        return true;
    }
    std::vector<std::vector<std::string>> started;
};

// Reads a whole file in binary, so line ends come back unchanged.
std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void store(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// 2023-11-14 22:13:20 UTC; the tests run with TZ=UTC.
constexpr std::time_t Now = 1700000000;

class NoteItemsTest : public ::testing::Test {
protected:
    // TZ is set to UTC in the process so that file names made from local time match the expected
    // values. The script in dir lets the writer find its program.
    NoteItemsTest()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        store(dir / "skriv", "#!/bin/sh\n");
    }

    // Reads one key from the index, Notes.dat in the data directory.
    std::string index(const char* section, const char* key) const
    {
        return base::ProfileFile(dir / "Notes.dat").text(section, key);
    }

    testsupport::TempDir dir;
    NoteTrace trace;
    RecordingLauncher launcher;
    std::vector<std::string> warnings;
    std::time_t now = Now;
    // The data and program directories are both dir. Warnings are kept as "caption: text", and the
    // clock reads now, so tests can step time.
    NoteItemWriter writer { dir.path(), dir.path(), launcher,
        [this](const std::string& text, const std::string& caption) { warnings.push_back(caption + ": " + text); },
        trace, [this] { return now; } };
    NoteCommands commands { writer, trace };
};

TEST_F(NoteItemsTest, PhoneCallIsATwelveFieldItemWithoutAFile)
{
    Quillbox quillbox(dir / "libquillbox.so", dir.path(), launcher, [](const std::string&, const std::string&) { },
        [] { return Now; });
    // Before QuillboxInit, a call is refused with 0.
    EXPECT_EQ(quillbox.RCOCallInd("0301234567", "5551", "Hanse GmbH", "TEL"), 0) << "not initialised";
    ASSERT_EQ(quillbox.QuillboxInit(nullptr), 1);
    // Null callbacks are enough, because a call item needs no link. "|", CR and LF in the name
    // each become a space, so "Hanse | GmbH\r\n" is stored as "Hanse   GmbH  ".
    ASSERT_EQ(quillbox.RCOCallInd("0301234567", "5551", "Hanse | GmbH\r\n", "TEL"), 1);

    // The record has twelve fields, and it names the file N231114221320.txt, N plus the local time
    // as yymmddHHMMSS, although no file is written for a call. The seventh field is 0 here,
    // whereas a relay setting makes it 3.
    EXPECT_EQ(index("PhoneCalls", "newItem"),
        "-1|5|1700000000|0|TEL|5551|0|1700000000|Hanse   GmbH  |0301234567|Anruf|N231114221320.txt");
    EXPECT_EQ(index("PhoneCalls", "newItemFlag"), "1");
    EXPECT_EQ(index("PhoneCalls", "folderPath"), "PhoneCalls");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "PhoneCalls"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "PhoneCalls"));
    ASSERT_EQ(launcher.started.size(), 1u);
    // The program is started with its path and -n.
    EXPECT_EQ(launcher.started[0], (std::vector<std::string> { (dir / "skriv").string(), "-n" }));
}

TEST_F(NoteItemsTest, NoteWritesItsFileAndRecord)
{
    // relay=1 in [RelayNote] turns the record's seventh field to 3.
    store(dir / "Skrivset.cfg", "[RelayNote]\nrelay=1\n");
    // The request fields are first name, last name, subject and text. The text keeps its own "|",
    // and the record stores the last name before the first name, with empty fifth and sixth
    // fields.
    const auto reply = commands.execute(NoteCommands::Note, "0401234", "Anna|Meier|Betreff|Text | mit Strich");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, 0);
    EXPECT_EQ(reply->data, "");
    EXPECT_EQ(index("InNotes", "newItem"), "-1|0|1700000000|0|||3|1700000000|Meier|Anna|Betreff|N231114221320.txt");
    EXPECT_EQ(contents(dir / "InNotes" / "N231114221320.txt"), "Text | mit Strich");
    EXPECT_EQ(launcher.started.size(), 1u);
}

TEST_F(NoteItemsTest, TwoNotesInOneSecondKeepBothFilesAndTheSecondRecord)
{
    // Both notes fall in the same second, so the second file gets "-2". newItem holds only the
    // last record written, which after the third note is the third.
    ASSERT_EQ(commands.RCmdNote("a|b|c|first").result, 0);
    ASSERT_EQ(commands.RCmdNote("d|e|f|second").result, 0);
    now += 1;
    ASSERT_EQ(commands.RCmdNote("g|h|i|third").result, 0);
    EXPECT_EQ(contents(dir / "InNotes" / "N231114221320.txt"), "first");
    EXPECT_EQ(contents(dir / "InNotes" / "N231114221320-2.txt"), "second");
    EXPECT_EQ(contents(dir / "InNotes" / "N231114221321.txt"), "third");
    EXPECT_EQ(index("InNotes", "newItem"), "-1|0|1700000001|0|||0|1700000001|h|g|i|N231114221321.txt");
    EXPECT_EQ(index("InNotes", "newItemFlag"), "1");
}

TEST_F(NoteItemsTest, FolderPathIsWrittenBackOrUsedAsConfigured)
{
    testsupport::TempDir elsewhere;
    struct Case {
        std::string configured;
        std::filesystem::path folder;
    };
    // An empty folderPath falls back to InNotes and is written back. A relative one is taken under
    // the data directory and an absolute one as it is, and both are left unchanged.
    for (const Case& c : { Case { "", dir / "InNotes" }, Case { "Eingang", dir / "Eingang" },
             Case { (elsewhere / "abs").string(), elsewhere / "abs" } }) {
        // Each case rewrites the index, so no earlier folderPath carries over.
        store(dir / "Notes.dat", "[InNotes]\nfolderPath=" + c.configured + "\n");
        ASSERT_EQ(commands.RCmdNote("a|b|c|text").result, 0) << c.configured;
        EXPECT_EQ(contents(c.folder / "N231114221320.txt"), "text") << c.configured;
        EXPECT_EQ(index("InNotes", "folderPath"), c.configured.empty() ? "InNotes" : c.configured);
    }
}

TEST_F(NoteItemsTest, MalformedOrUnstorableRequestsWriteNothing)
{
    // NOTE needs four fields and RAWNOTE seven; fewer give result 2, and nothing is written or
    // started.
    for (const char* request : { "", "a|b", "a|b|c" })
        EXPECT_EQ(commands.RCmdNote(request).result, 2) << request;
    for (const char* request : { "", "1|2|3|4|5|6" })
        EXPECT_EQ(commands.RCmdRawNote("0401234", request).result, 2) << request;
    EXPECT_FALSE(std::filesystem::exists(dir / "Notes.dat"));
    EXPECT_TRUE(launcher.started.empty());

    // A file where the folder should be: the note cannot be stored.
    store(dir / "Notes.dat", "[InNotes]\nfolderPath=blocked\n");
    // A plain file named like the folder makes storing fail with result 1, and no record is added.
    store(dir / "blocked", "");
    EXPECT_EQ(commands.RCmdNote("a|b|c|text").result, 1);
    EXPECT_EQ(index("InNotes", "newItem"), "");

    // Without the library's directory nothing can be found.
    NoteItemWriter lost({}, {}, launcher, [](const std::string&, const std::string&) { }, trace, [] { return Now; });
    NoteCommands lostCommands(lost, trace);
    EXPECT_EQ(lostCommands.RCmdNote("a|b|c|text").result, 2);
}

TEST_F(NoteItemsTest, RawNoteAnswersTheFirst255CharactersOfTheResponseFile)
{
    // respMsgID=2 selects the file named by respMsg2, read from the data directory.
    store(dir / "Skrivset.cfg", "[Parameters]\nrespMsgID=2\nrespMsg2=antwort.txt\n");
    std::string text;
    for (int i = 0; i < 300; ++i)
        text.push_back(static_cast<char>('A' + i % 26));
    store(dir / "antwort.txt", text);

    // RAWNOTE's fourth field goes to the record's tenth field and the caller's number to the
    // sixth, and the answer is cut to 255 characters.
    const auto reply = commands.RCmdRawNote("0401234", "1|Kurz|3|0409999|Name|Thema|Der Text");
    EXPECT_EQ(reply.result, 0);
    EXPECT_EQ(reply.data, text.substr(0, 255));
    EXPECT_EQ(index("InNotes", "newItem"),
        "-1|0|1700000000|0|Kurz|0401234|0|1700000000|Name|0409999|Thema|N231114221320.txt");

    // With respMsgID=3 and no respMsg3 key, the answer is empty.
    store(dir / "Skrivset.cfg", "[Parameters]\nrespMsgID=3\n");
    now += 1;
    EXPECT_EQ(commands.RCmdRawNote("0401234", "1|2|3|4|5|6|t").data, "");
}

TEST_F(NoteItemsTest, MissingCompanionProgramWarnsAndKeepsTheItem)
{
    // Without the program no start is tried: one warning is given, and the record is still
    // written.
    std::filesystem::remove(dir / "skriv");
    ASSERT_EQ(commands.RCmdNote("a|b|c|text").result, 0);
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Quillbox.dll: " + NoteItemWriter::missingProgramText());
    EXPECT_NE(index("InNotes", "newItem"), "");
}

TEST_F(NoteItemsTest, OnlyListedCallersOpenTheLink)
{
    Quillbox quillbox(dir / "libquillbox.so", dir.path(), launcher, [](const std::string&, const std::string&) { },
        [] { return Now; });
    ASSERT_EQ(quillbox.QuillboxInit(nullptr), 1);
    // Without Skrivset.cfg, no caller is allowed.
    EXPECT_EQ(quillbox.RCOConnectInd("0401234"), 0) << "no list: nobody";
    // Entries may be separated by commas or spaces. A caller must match one entry exactly, so a
    // prefix, a longer number, an empty number or the whole list is refused.
    store(dir / "Skrivset.cfg", "[RemoteLink]\nallow=0301111, 0401234 0501\n");
    for (const char* caller : { "0401234", "0301111", "0501" })
        EXPECT_EQ(quillbox.RCOConnectInd(caller), 1) << caller;
    for (const char* caller : { "040123", "04012345", "", "0401234 0501" })
        EXPECT_EQ(quillbox.RCOConnectInd(caller), 0) << caller;
}

} // namespace

namespace {

TEST_F(NoteItemsTest, FilesGoToTheDataDirectoryAndTheProgramIsBesideTheLibrary)
{
    // The library and the companion program in one directory (an installed copy's belongs to
    // the system), the settings, the index and the notes in the program's data directory.
    testsupport::TempDir data;
    // The settings exist only in the data directory. relay=1 in [RelayCall] turns the seventh
    // field to 3, and the empty name leaves its field empty.
    std::ofstream(data / "Skrivset.cfg") << "[RelayCall]\nrelay=1\n[RemoteLink]\nallow=401234\n";
    Quillbox quillbox(dir / "libquillbox.so", data.path(), launcher, [](const std::string&, const std::string&) { },
        [] { return Now; });
    ASSERT_EQ(quillbox.QuillboxInit(nullptr), 1);
    ASSERT_EQ(quillbox.RCOCallInd("0301234567", "5551", "", "TEL"), 1);
    EXPECT_EQ(base::ProfileFile(data / "Notes.dat").text("PhoneCalls", "newItem"),
        "-1|5|1700000000|0|TEL|5551|3|1700000000||0301234567|Anruf|N231114221320.txt");
    // Nothing is written beside the library.
    EXPECT_FALSE(std::filesystem::exists(dir / "Notes.dat"));
    ASSERT_EQ(launcher.started.size(), 1u);
    // The program is taken from the library's directory.
    EXPECT_EQ(launcher.started[0][0], (dir / "skriv").string());
    EXPECT_EQ(quillbox.RCOConnectInd("401234"), 1);
}

} // namespace

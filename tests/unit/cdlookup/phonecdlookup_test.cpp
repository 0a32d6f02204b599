/*
 * Drives PhoneCdLookup end to end through test doubles. A DDE client records each execute and
 * holds its completion in a shared Peer, a launcher records command lines, and a LookupWindow
 * builds its dialogs from the German resource library's templates and tracks the open ones by id.
 * A test calls lookup(), then answer() writes the result file, fires the oldest held completion
 * and runs posted events. Each query step therefore advances only when the test says so. The
 * fixture's constructor sets defaults that single tests then change.
 */
#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/settings.h"
#include "cdlookup/lookupwindow.h"
#include "cdlookup/phonecdlookup.h"
#include "platform/programlauncher.h"
#include "platform/screen.h"
#include "reslib/resourcelibrary.h"
#include "support/manualeventloop.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/mainwindow/fakedialoghost.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace cdlookup {
namespace {

// The German resource library, whose templates the lookup's windows are built from.
const reslib::ResourceLibrary& germanResources()
{
    // Loaded on first use and kept for the rest of the process. A failed load leaves it null, so
    // every later call throws again.
    static std::unique_ptr<reslib::ResourceLibrary> library
        = reslib::ResourceLibrary::load(reslib::Language::German, TARVOLIN_BIN_DIR).library;
    if (!library)
        throw std::runtime_error("tarvl32d.so is not in the build's bin directory");
    return *library;
}

// The directory program's side of the conversation: it owns its bus name when `running`, and
// keeps each execute's answer until the test gives it.
struct Peer {
    // Read only in connect(), so changing it affects the next connect and not a client already
    // connected.
    bool running = true;
    std::vector<std::string> executes; // the queries
    // The opening command is counted, not queued, so executes and answers hold only queries and
    // stay index-aligned.
    int openings = 0; // the execute a D-Info program wants first
    std::vector<platform::DdeClient::Done> answers;
    std::string service;
};

class FakeClient final : public platform::DdeClient {
public:
    explicit FakeClient(Peer& peer)
        : m_peer(peer)
    {
    }
    void connect() override { m_connected = m_peer.running; }
    bool connected() const override { return m_connected; }
    void poke(std::string_view, std::string_view, Done) override { }
    void execute(std::string_view command, Done done) override
    {
        if (command == PhoneCdLookup::DInfoOpening) {
            ++m_peer.openings;
            return;
        }
        m_peer.executes.emplace_back(command);
        // The completion is held, not called: the lookup keeps waiting until the test's answer()
        // calls it.
        m_peer.answers.push_back(std::move(done));
    }

private:
    // A reference: the fixture declares peer before lookup, so the peer outlives every client the
    // lookup holds.
    Peer& m_peer;
    bool m_connected = false;
};

class Launcher final : public platform::ProgramLauncher {
public:
    bool start(const std::vector<std::string>& words) override
    {
        // Records the words and reports success without starting anything.
        started.push_back(words);
        return true;
    }
    std::vector<std::vector<std::string>> started;
};

// The windows the lookup has open, by template, as a user sees and uses them.
class Window final : public LookupWindow {
public:
    std::unique_ptr<dialogs::DialogHost> openDialog(int id, dialogs::DialogProcedure& procedure) override
    {
        const reslib::DialogTemplate* dialog = germanResources().dialog(id);
        // An id missing from the library yields no window; runDialog reports Cancel in the same
        // case.
        if (!dialog)
            return nullptr;
        return std::make_unique<Host>(*this, id, *dialog, procedure);
    }
    void refreshNames() override { ++refreshes; }
    void copyToClipboard(const std::string& text) override { clipboard = text; }
    int animationTicks() const override { return 24; }
    int runDialog(int id, dialogs::DialogProcedure& procedure) override
    {
        const reslib::DialogTemplate* dialog = germanResources().dialog(id);
        if (!dialog)
            return dialogs::DialogHost::Cancel;
        // The modal dialog lives only inside this call. onModal drives it, and if it never sets a
        // result, Cancel is returned.
        monitortest::FakeDialogHost host(*dialog, procedure);
        if (onModal)
            onModal(host);
        return host.result().value_or(dialogs::DialogHost::Cancel);
    }
    std::optional<std::string> chooseProgram(const std::vector<std::string>&) override
    {
        return chosenProgram;
    }

    std::function<void(monitortest::FakeDialogHost&)> onModal;
    std::optional<std::string> chosenProgram;

    // Null once the lookup has released the window, which tests use to check that nothing is left
    // open.
    monitortest::FakeDialogHost* open(int id) const
    {
        auto it = m_open.find(id);
        return it == m_open.end() ? nullptr : it->second;
    }

    int refreshes = 0;
    std::string clipboard;

private:
    // A window that is open for as long as the lookup keeps it.
    class Host final : public dialogs::DialogHost {
    public:
        Host(
            Window& window, int id, const reslib::DialogTemplate& dialog, dialogs::DialogProcedure& procedure)
            : m_window(window)
            , m_id(id)
            , m_fake(dialog, procedure)
        {
            // Registered on construction and erased on destruction, so m_open mirrors exactly the
            // windows the lookup currently holds.
            m_window.m_open[id] = &m_fake;
        }
        ~Host() override { m_window.m_open.erase(m_id); }
        const reslib::DialogTemplate& dialogTemplate() const override { return m_fake.dialogTemplate(); }
        std::string text(int control) const override { return m_fake.text(control); }
        void setText(int control, const std::string& text) override { m_fake.setText(control, text); }
        bool checked(int control) const override { return m_fake.checked(control); }
        void setChecked(int control, bool checked) override { m_fake.setChecked(control, checked); }
        void setEnabled(int control, bool enabled) override { m_fake.setEnabled(control, enabled); }
        void setFixedPitch(int control) override { m_fake.setFixedPitch(control); }
        void clearItems(int control) override { m_fake.clearItems(control); }
        void addItem(int control, const std::string& text) override { m_fake.addItem(control, text); }
        int itemCount(int control) const override { return m_fake.itemCount(control); }
        int selectedItem(int control) const override { return m_fake.selectedItem(control); }
        void selectItem(int control, int index) override { m_fake.selectItem(control, index); }
        void end(int result) override { m_fake.end(result); }

    private:
        Window& m_window;
        int m_id;
        monitortest::FakeDialogHost m_fake;
    };

    // Pointers into each Host's m_fake; they are valid only while that Host lives.
    std::map<int, monitortest::FakeDialogHost*> m_open;
};

// Dialog template ids in the resource library for the result, progress and selection windows.
constexpr int ResultWindow = 590;
constexpr int ProgressWindow = 591;
constexpr int SelectionWindow = 592;

class PhoneCdLookupTest : public ::testing::Test {
protected:
    PhoneCdLookupTest()
    {
        std::filesystem::create_directories(dir / "cd");
        std::ofstream(program) << "#!/bin/sh\n";
        // CdPath holds the program's path; the result file the tests write lies in the same cd
        // directory.
        base::setFixedText(settings.CdPath, program.string());
        settings.CdStartMode = 1;
        settings.CdOption1 = 1; // no CD check
        settings.CdOption3 = 1; // assign a single exact hit
        // The not-found text checked when all variations fail.
        services.strings.set(4024, "- nicht gefunden -");
    }

    static callerdata::CallRecord call(std::string_view number)
    {
        callerdata::CallRecord record {};
        record.setCallerNumber(number);
        record.setCallerName("<Essen>");
        // Service 1 matches the service that stored() searches under.
        record.Service = 1;
        return record;
    }

    // The directory program answers the query waiting longest with `file` as its result file
    // (nothing written when empty), and the answer is taken up after the event.
    void answer(const std::string& file,
        platform::DdeClient::Result result = platform::DdeClient::Result::Acknowledged)
    {
        // ASSERT leaves only answer(), not the test; the test then goes on with what it has.
        ASSERT_FALSE(peer.answers.empty()) << "no query waits for an answer";
        // An empty file argument leaves any earlier dinfo.prz in place, which the old-result test
        // relies on.
        if (!file.empty())
            std::ofstream(dir / "cd" / "dinfo.prz", std::ios::binary) << file;
        // The completion is moved out and erased before it is called. Calling it may send the next
        // query, which pushes onto the same vector.
        auto done = std::move(peer.answers.front());
        peer.answers.erase(peer.answers.begin());
        done(result);
        // Runs what the lookup posted in reply, so checks after answer() see the finished step.
        loop.runPosted();
    }

    static std::string result(std::initializer_list<const char*> lines)
    {
        // A header line comes first because the reader treats the first line as a header, not an
        // entry.
        std::string file = "DIRCD;q;1\r\n";
        for (const char* line : lines)
            file += std::string(line) + "\r\n";
        return file;
    }

    const callerdata::CallerEntry* stored(std::string_view number)
    {
        return settings.directory().FindCaller(number, 1, 0, callerdata::CallerDirectory::Wildcards::Exact);
    }

    // dir comes first so that settings and program can use it. lookup comes last because it holds
    // references to the members above, and it is destroyed first.
    testsupport::TempDir dir;
    testsupport::ScopedServices services;
    platform::FixedScreen screen;
    callerdata::Settings settings { dir.path(), screen };
    std::filesystem::path program = dir / "cd" / "dinfo32";
    testsupport::ManualEventLoop loop;
    Launcher launcher;
    Peer peer;
    Window window;
    PhoneCdLookup lookup { settings, loop, launcher,
        [this](std::string_view service, std::string_view) -> std::unique_ptr<platform::DdeClient> {
            peer.service = service;
            return std::make_unique<FakeClient>(peer);
        },
        window, callerdata::AreaLookup::BuiltIn() };
};

// Area 0201 plus number 123456 gives exactly the called number 0201123456, so this counts as an
// exact hit.
constexpr const char* Muster = "NAM=Muster;VNA=Erika;ZUS1=;STRA=Heidestr.;HSNR=17;PLZ1=51147;ORT1=K\xF6ln;"
                               "ARTNUM=;VWA=0201;RUFN=123456";
// Matches 020180001 only through a variation, 02018000*, so it is shown but not stored.
constexpr const char* Switchboard
    = "NAM=Stadtwerke;VNA=;ZUS1=Zentrale;STRA=;HSNR=;PLZ1=;ORT1=Essen;ARTNUM=;VWA=0201;RUFN=8000";
// The "Telefax" kind makes its phone text begin with "Fax: ".
constexpr const char* Fax
    = "NAM=Muster;VNA=Erika;ZUS1=;STRA=;HSNR=;PLZ1=;ORT1=;ARTNUM=Telefax;VWA=0201;RUFN=123457";

TEST_F(PhoneCdLookupTest, AnExactHitIsStoredWithItsAddressAndTheListRefreshed)
{
    // A query is sent as "R;" plus the number. A D-Info program also gets its opening command,
    // once.
    lookup.lookup(call("0201123456"));
    EXPECT_EQ(peer.service, "dinfo32");
    EXPECT_EQ(peer.openings, 1);
    ASSERT_EQ(peer.executes, std::vector<std::string> { "R;0201123456" });
    ASSERT_NE(window.open(ProgressWindow), nullptr);
    EXPECT_TRUE(lookup.querying());

    answer(result({ Muster }));
    const callerdata::CallerEntry* entry = stored("0201123456");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name(), "Muster, Erika");
    // The stored notes take the address text: name, street and place joined by CRLF.
    EXPECT_EQ(entry->notes(), "Muster, Erika\r\nHeidestr. 17\r\n51147 K\xF6ln");
    EXPECT_EQ(window.refreshes, 1);
    // Stored on disk as well, and nothing left open.
    EXPECT_TRUE(std::filesystem::exists(dir / "Tarvol01.nam"));
    EXPECT_EQ(window.open(ProgressWindow), nullptr);
    EXPECT_EQ(window.open(ResultWindow), nullptr);
    EXPECT_FALSE(lookup.querying());
}

TEST_F(PhoneCdLookupTest, WithoutAutomaticAssignmentTheResultWindowAsksAndStoresOnce)
{
    // Automatic assignment off: even an exact hit waits for the user in the result window.
    settings.CdOption3 = 0;
    lookup.lookup(call("0201123456"));
    answer(result({ Muster }));
    monitortest::FakeDialogHost* shown = window.open(ResultWindow);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(150), "Muster");
    EXPECT_EQ(shown->text(155), "0201-123456");
    EXPECT_EQ(stored("0201123456"), nullptr);

    // 284 copies the entry's fields, one per line; 931 stores the entry under the called number.
    shown->click(284);
    EXPECT_EQ(window.clipboard, "Muster\r\nErika\r\nHeidestr. 17\r\n51147 K\xF6ln\r\n0201-123456");
    shown->click(931);
    ASSERT_NE(stored("0201123456"), nullptr);
    EXPECT_EQ(stored("0201123456")->name(), "Muster, Erika");
    shown->click(931); // disabled after the first time
    EXPECT_EQ(window.refreshes, 1);
}

TEST_F(PhoneCdLookupTest, NothingFoundVariesTheNumberFiveQueriesThenSaysSo)
{
    lookup.lookup(call("0201123456"));
    for (int i = 0; i < 5; ++i)
        answer(result({ "ERROR;nicht gefunden" }));
    // The number itself plus four variations, each dropping one more digit and adding a star.
    EXPECT_EQ(peer.executes,
        (std::vector<std::string> {
            "R;0201123456", "R;020112345*", "R;02011234*", "R;0201123*", "R;020112*" }));
    EXPECT_TRUE(peer.answers.empty());
    monitortest::FakeDialogHost* shown = window.open(ResultWindow);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(150), "- nicht gefunden -");
    EXPECT_EQ(window.open(ProgressWindow), nullptr);
    EXPECT_FALSE(lookup.querying());
}

TEST_F(PhoneCdLookupTest, AHitOfAVariationIsShownNotStoredAndQuietShowsNothing)
{
    lookup.lookup(call("020180001"));
    answer(result({ "ERROR" }));
    ASSERT_NE(window.open(ProgressWindow), nullptr);
    // The progress window's text changes for the first variation.
    EXPECT_EQ(window.open(ProgressWindow)->text(160), "#2124"); // the first variation's text
    answer(result({ Switchboard }));
    ASSERT_NE(window.open(ResultWindow), nullptr);
    EXPECT_EQ(window.open(ResultWindow)->text(152), "Zentrale");
    EXPECT_EQ(stored("020180001"), nullptr);

    // Quiet mode: after the last variation fails, no result window opens, so the earlier one is
    // left as it was.
    settings.CdOption2 = 1; // quiet when not found
    lookup.lookup(call("0301234567"));
    for (int i = 0; i < 5; ++i)
        answer(result({ "ERROR" }));
    EXPECT_FALSE(lookup.querying());
    // The switchboard's window is still the one shown.
    EXPECT_EQ(window.open(ResultWindow)->text(152), "Zentrale");
}

TEST_F(PhoneCdLookupTest, AShortNumberIsNotVariedAndDInfo30AsksWithZeros)
{
    // A number this short is queried once and never varied. Nothing is shown afterwards.
    lookup.lookup(call("0123"));
    answer(result({ "ERROR" }));
    EXPECT_EQ(peer.executes, std::vector<std::string> { "R;0123" });
    EXPECT_FALSE(lookup.querying());
    EXPECT_EQ(window.open(ResultWindow), nullptr);

    // D-Info 3.0: its ini file beside the program names it; it is opened with its extra command.
    std::ofstream(dir / "cd" / "dinfo.ini") << (dir / "cd").string() << "/\r\n";
    // A second lookup, built after dinfo.ini exists, uses the same peer, launcher and window.
    PhoneCdLookup dinfo(
        settings, loop, launcher,
        [this](std::string_view service, std::string_view) -> std::unique_ptr<platform::DdeClient> {
            peer.service = service;
            return std::make_unique<FakeClient>(peer);
        },
        window, callerdata::AreaLookup::BuiltIn());
    peer.executes.clear();
    // Counted from before, since the first lookup has already sent its opening command.
    const int openings = peer.openings;
    dinfo.lookup(call("0201123450"));
    EXPECT_EQ(peer.service, "D-Info");
    EXPECT_EQ(peer.openings, openings + 1);
    answer(result({ "ERROR" }));
    answer(result({ "ERROR" }));
    // The number ends in "0", so the first variation drops two digits (020112340) and skips an
    // attempt. D-Info 3.0 puts "0" where the others put "*".
    EXPECT_EQ(peer.executes, (std::vector<std::string> { "R;0201123450", "R;020112340", "R;02011230" }));
}

TEST_F(PhoneCdLookupTest, SeveralHitsOpenTheSelectionWhoseChoiceIsStored)
{
    lookup.lookup(call("0201123458"));
    answer(result({ "ERROR" }));
    answer(result({ Muster, Fax }));
    monitortest::FakeDialogHost* selection = window.open(SelectionWindow);
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->items(170).size(), 2u);
    // The name is padded to 30 columns plus 2 spaces: "Muster, Erika" (13) and 19 spaces put the
    // phone at column 32.
    EXPECT_EQ(selection->items(170)[1], "Muster, Erika                   Fax: 0201-123457");
    EXPECT_TRUE(selection->fixedPitch(170)); // so that the columns line up
    EXPECT_EQ(selection->selectedItem(170), 0);
    selection->choose(170, 1);
    selection->click(284);
    EXPECT_EQ(window.clipboard, "Muster\r\nErika\r\nFax: 0201-123457");
    selection->click(931);
    // The variation's hit chosen here is stored under the called number, 0201123458.
    ASSERT_NE(stored("0201123458"), nullptr);
    EXPECT_EQ(stored("0201123458")->name(), "Muster, Erika");
}

TEST_F(PhoneCdLookupTest, CallsWaitTheirTurnAndCancelEndsAtTheNextAnswer)
{
    lookup.lookup(call("0201123456"));
    lookup.lookup(call("0301234567"));
    // The second call waits its turn and the repeat is dropped, so one call is queued and one
    // query has been sent.
    lookup.lookup(call("0201123456")); // being looked up already: dropped
    loop.runPosted();
    EXPECT_EQ(lookup.queued(), 1u);
    ASSERT_EQ(peer.executes.size(), 1u);

    // Control 2 is the progress window's Cancel.
    window.open(ProgressWindow)->click(2);
    EXPECT_EQ(window.open(ProgressWindow)->result(), dialogs::DialogHost::Cancel);
    // The answer on its way is not read, and the lookup ends there without a variation.
    answer(result({ Muster }));
    EXPECT_EQ(stored("0201123456"), nullptr);
    // The next call's lookup follows on its own.
    ASSERT_EQ(peer.executes.size(), 2u);
    EXPECT_EQ(peer.executes[1], "R;0301234567");
    // The answer is not acknowledged, so no result is read and the lookup goes on to the next
    // variation.
    answer(result({ "ERROR" }), platform::DdeClient::Result::NotAcknowledged);
    EXPECT_EQ(peer.executes.size(), 3u); // not acknowledged counts as nothing found
}

TEST_F(PhoneCdLookupTest, AnOldResultFileIsNeverTakenForTheNextCall)
{
    settings.CdOption3 = 1;
    // This file, written before the query, holds an exact hit. Because answer("") writes nothing,
    // it is still on disk, yet the lookup must go on to a variation.
    std::ofstream(dir / "cd" / "dinfo.prz", std::ios::binary) << result({ Muster });
    lookup.lookup(call("0301234567"));
    answer(""); // acknowledged, but the program wrote nothing
    EXPECT_EQ(stored("0301234567"), nullptr);
    EXPECT_EQ(peer.executes.size(), 2u);
}

TEST_F(PhoneCdLookupTest, AProgramThatNeverAnswersWarnsOnlyWhereMessagesAreWanted)
{
    peer.running = false;
    // With this start mode, connect() launches the program with "/DDE" once its timer expires.
    settings.CdStartMode = 0;
    lookup.connect(); // the start with the program: silent
    loop.expireTimers();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], (std::vector<std::string> { program.string(), "/DDE" }));
    // Retries run out while the peer is not running. No warning appears, because this connect came
    // with the start.
    for (int i = 0; i < PhoneCdLookup::ConnectTries; ++i)
        loop.expireTimers();
    EXPECT_TRUE(services.messageBox.shown().empty());

    // A link attempt that wants messages warns once, after ConnectTries + 1 ticks. The text joins
    // string ids 4018 to 4022.
    lookup.tryLink(true); // the 90th tick
    for (int i = 0; i <= PhoneCdLookup::ConnectTries; ++i)
        loop.expireTimers();
    ASSERT_EQ(services.messageBox.shown().size(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].text, "#4018#4019#4020#4021#4022");
    EXPECT_EQ(services.messageBox.shown()[0].caption, "#101");

    // A lookup needs the program: it warns too, and the call is not queried.
    std::filesystem::remove(program);
    // With the program gone, the lookup warns after a timer and sends no query.
    lookup.lookup(call("0201123456"));
    loop.expireTimers();
    ASSERT_EQ(services.messageBox.shown().size(), 2u);
    EXPECT_EQ(services.messageBox.shown()[1].text, "#4013");
    EXPECT_TRUE(peer.executes.empty());
    EXPECT_FALSE(lookup.querying());
}

TEST_F(PhoneCdLookupTest, TheSettingsDialogShowsTheInstallationAndKeepsOnlyARunnableChoice)
{
    std::filesystem::create_directories(dir / "cd" / "daten");
    // The ini lies beside the program and names the CD, but daten/dinfo97.dat is written only
    // inside the dialog.
    std::ofstream(dir / "cd" / "dinfo97.ini") << "[DINFO97]\nCDPFAD=" << (dir / "cd").string() << "/\n";
    // CD check on, so the status text 946 reports the missing data first.
    settings.CdOption1 = 0;
    // The browse choice is a path that does not exist, so OK must refuse it.
    window.chosenProgram = (dir / "elsewhere").string();
    window.onModal = [&](monitortest::FakeDialogHost& host) {
        EXPECT_EQ(host.text(651), program.string());
        EXPECT_EQ(host.text(946), "#4030"); // D-Info '97 without its CD data
        // The display-time list has 32 entries. Choosing item 3 later saves 3 as CdDisplayTime.
        ASSERT_EQ(host.items(830).size(), 32u);
        EXPECT_EQ(host.items(830)[3], "#4012"); // the fake table's text, formatted with 2
        // The data file appears while the dialog is open; clicking 786 turns the CD check off and
        // refreshes the status to 4017.
        std::ofstream(dir / "cd" / "daten" / "dinfo97.dat") << "x";
        host.click(786); // no CD check: the CD message does not matter then
        EXPECT_EQ(host.text(946), "#4017");
        // Manual only (the radio buttons' group is the toolkit's): assigning automatically
        // cannot be used then.
        host.setChecked(530, false);
        host.setChecked(531, true);
        host.click(531);
        host.click(896);
        EXPECT_TRUE(host.checked(896));
        host.click(652); // a program that is not there: OK warns and stays
        host.click(1);
        // No result: OK was refused because 652 put the missing program's path in 651.
        EXPECT_FALSE(host.result());
        ASSERT_EQ(services.messageBox.shown().size(), 1u);
        EXPECT_EQ(services.messageBox.shown()[0].text, "#4004");
        // A path that exists again, so the next OK is accepted and the settings below are saved.
        host.setText(651, program.string());
        host.choose(830, 3);
        host.click(1);
    };
    lookup.editSettings();
    EXPECT_EQ(base::fixedText(settings.CdPath), program.string());
    // The CD check was turned off in the dialog, so CdOption1 is saved as 1.
    EXPECT_EQ(settings.CdOption1, 1);
    EXPECT_EQ(settings.CdManualQuery, 1);
    EXPECT_EQ(settings.CdDisplayTime, 3u);
}

} // namespace
} // namespace cdlookup

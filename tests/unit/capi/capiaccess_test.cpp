/*
 * Checks CAPIAccess, CAPIFunc and the free helpers against a fake CAPI driver: loading the
 * library, registering and releasing, the message boxes and trace lines on each failure, message
 * numbering, polling for messages, card texts, ResetCapi and the signal broadcast. The fixture's
 * ScopedServices records every message box shown, and FakeCapiDriver records registrations,
 * releases, puts and calls. A test configures the driver before it builds the access, because
 * construction already loads, checks installation and registers, as the registration count right
 * after makeAccess shows.
 */
#include "capi/capiaccess.h"
#include "capi/capifunc.h"
#include "capi/capisignal.h"
#include "capi/tracelog.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/capi/capitestutil.h"
#include "unit/capi/fakecapidriver.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using namespace capi;
using capitest::FakeCapiDriver;
using capitest::readFile;
using platform::MessageIcon;

namespace {

// Members are destroyed in reverse order, so an access made in a test body is gone before the
// driver whose releases the test then inspects.
class CapiAccessTest : public ::testing::Test {
protected:
    // Passes the library's own buffer and block constants, 3 and an optional trace; the tests
    // expect libcapi20.so.3 to be the name opened.
    std::unique_ptr<CAPIAccess> makeAccess(TraceLog* trace = nullptr)
    {
        return std::make_unique<CAPIAccess>(CAPIAccess::kMessageBuffers, CAPIAccess::kMaxLogicalConnections,
            CAPIAccess::kB3Blocks, CAPIAccess::kB3BlockLength, 3, trace);
    }
    // Boxes in the order they were shown, so an index matches the call that raised it.
    const auto& boxes() const { return services.messageBox.shown(); }

    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    FakeCapiDriver driver;
};

// Every symbol the binding resolves; EveryEntryPointIsRequired removes each one in turn.
const char* const kEntryPoints[] = { "capi20_register", "capi20_release", "capi20_put_message",
    "capi20_get_message", "capi20_waitformessage", "capi20_get_manufacturer", "capi20_get_version",
    "capi20_get_serial_number", "capi20_isinstalled", "capi20_get_profile" };

} // namespace

TEST_F(CapiAccessTest, RegistersWithTheMonitorsValuesAndReleasesAtTheEnd)
{
    driver.setApplId(7);
    TraceLog trace(dir / "t.trc");
    {
        // Inner scope so the access is destroyed, and releases its ApplID, before the release list
        // is checked.
        auto access = makeAccess(&trace);
        ASSERT_TRUE(access->isBound());
        ASSERT_TRUE(access->registered());
        EXPECT_EQ(access->applId(), 7u);
        EXPECT_EQ(access->GetMaxLenB3Data(), 2048);
        EXPECT_EQ(access->GetMaxCountB3Blocks(), 3);
        EXPECT_TRUE(boxes().empty());
        ASSERT_EQ(driver.registrations().size(), 1u);
        // Only one logical connection is asked for, and the block count and length reach the
        // driver unchanged.
        EXPECT_EQ(driver.registrations()[0].maxLogicalConnections, 1u);
        EXPECT_EQ(driver.registrations()[0].maxBDataBlocks, 3u);
        EXPECT_EQ(driver.registrations()[0].maxBDataLen, 2048u);
    }
    // The destructor releases exactly the ApplID the driver handed out, once.
    EXPECT_EQ(driver.released(), std::vector<unsigned> { 7 });
    EXPECT_EQ(driver.openedNames(), std::vector<std::string> { "libcapi20.so.3" });
    const std::string text = readFile(dir / "t.trc");
    EXPECT_NE(text.find("CAPIFunc: 2.0-32Handle=18193\n"), std::string::npos);
    // The Linux registration has no message-buffer size; the computed value is traced.
    EXPECT_NE(text.find("MsgBufSize=2048, MaxLogCon=1, MaxB3Blocks=3, MaxB3Len=2048"), std::string::npos);
    EXPECT_NE(text.find("Register() - AppId = 7"), std::string::npos);
}

// Load code 0 gets the same text as code 11, as the next test's table shows.
TEST_F(CapiAccessTest, WithoutTheLibraryTheLoadErrorBoxShowsCodeZeroAndTheLibraryName)
{
    driver.failLoad(0);
    auto access = makeAccess();
    EXPECT_FALSE(access->isBound());
    EXPECT_FALSE(access->registered());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text,
        "libcapi20.so.3 not loaded. Code 0: Kein Speicher mehr oder ung\xFC"
        "ltige Datei");
    EXPECT_EQ(boxes()[0].caption, "Kestra: Fatal Error");
    EXPECT_EQ(boxes()[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(driver.registrations().empty());
}

TEST_F(CapiAccessTest, LoadErrorCodesSelectTheirTexts)
{
    // Codes 2 and 3 share a text; 99 has no entry and falls back to the generic one.
    const std::pair<int, const char*> cases[] = {
        { 11,
            "Kein Speicher mehr oder ung\xFC"
            "ltige Datei" },
        { 2, "Datei nicht gefunden" },
        { 3, "Datei nicht gefunden" },
        { 8, "Nicht genug Speicher vorhanden" },
        { 21, "32-bit Windows-Erweiterung ist erforderlich" },
        { 99, "<No detailed error description>" },
    };
    for (const auto& [code, text] : cases) {
        // Cleared per round so each construction must raise exactly one box of its own.
        services.messageBox.clear();
        driver.failLoad(code);
        // Built directly, without CAPIAccess, with box reporting chosen.
        CAPIFunc binding(3, LoadErrorReport::MessageBox, nullptr);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, "libcapi20.so.3 not loaded. Code " + std::to_string(code) + ": " + text);
    }
}

TEST_F(CapiAccessTest, EveryEntryPointIsRequired)
{
    for (const char* name : kEntryPoints) {
        // A fresh fake for each name, so exactly one symbol is missing per round.
        FakeCapiDriver lacking;
        lacking.removeEntryPoint(name);
        TraceLog trace(dir / "dynalink.trc");
        CAPIFunc binding(3, LoadErrorReport::MessageBox, &trace);
        EXPECT_FALSE(binding.valid()) << name;
        // A missing symbol makes the binding invalid but still counts it as CAPI 2.0, and no box
        // appears even though box reporting is requested.
        EXPECT_TRUE(binding.isCapi20());
        EXPECT_TRUE(services.messageBox.shown().empty()) << name;
        EXPECT_EQ(CapiAvailability(), 0) << name;
    }
    EXPECT_NE(readFile(dir / "dynalink.trc").find("CAPIFunc: Dynalink-Err\n"), std::string::npos);
}

TEST_F(CapiAccessTest, OperationsOnAnInvalidBindingShowTheirBoxAndReturnZero)
{
    driver.removeEntryPoint("capi20_get_profile");
    CAPIFunc binding(3, LoadErrorReport::MessageBox, nullptr);
    ASSERT_FALSE(binding.valid());
    uint32_t id = 99;
    std::span<const uint8_t> message;
    char text[64] = "untouched";

    // A braced list evaluates its elements left to right, so box i belongs to call i.
    const std::vector<std::pair<unsigned, const char*>> results = {
        { binding.Reg(2048, 1, 3, 2048, id),
            "Kestra Reg(): CAPIFunc-Obj nicht g\xFC"
            "ltig!" },
        { binding.PutMsg(1, nullptr),
            "PutMsg(): CAPIFunc-Obj nicht g\xFC"
            "ltig!" },
        { binding.GetMsg(1, message),
            "GetMsg(): CAPIFunc-Obj nicht g\xFC"
            "ltig!" },
        { binding.WaitForSignal(1),
            "WaitForSignal(): CAPIFunc-Obj nicht g\xFC"
            "ltig!" },
        { binding.GetManufacturer(text),
            "GetManufacturer(): CAPIFunc-Obj nicht g\xFC"
            "ltig!" },
        { binding.GetVersion(text),
            "GetVersion(): CAPIFunc-Obj nicht g\xFC"
            "ltig!" },
        { binding.GetSerialNo(text),
            "GetSerialNo(): CAPIFunc-Obj nicht g\xFC"
            "ltig!" },
    };
    ASSERT_EQ(boxes().size(), results.size());
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].first, 0u);
        EXPECT_EQ(boxes()[i].text, results[i].second);
        EXPECT_EQ(boxes()[i].caption, "Fatal");
        EXPECT_EQ(boxes()[i].icon, MessageIcon::Exclamation);
    }
    // The text getters write nothing into the caller's buffer when the binding is invalid.
    EXPECT_STREQ(text, "untouched");
    // release and installed answer quietly.
    EXPECT_EQ(binding.release(1), 0u);
    EXPECT_FALSE(binding.installed());
    EXPECT_EQ(boxes().size(), results.size());
    EXPECT_TRUE(driver.released().empty());
}

// Bound but not installed: one box, no registration, and therefore nothing to release on
// destruction.
TEST_F(CapiAccessTest, NotInstalledShowsItsBoxAndDoesNotRegister)
{
    driver.setInstalled(false);
    TraceLog trace(dir / "t.trc");
    auto access = makeAccess(&trace);
    EXPECT_TRUE(access->isBound());
    EXPECT_FALSE(access->registered());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Die ISDN-CAPI-Schnittstelle ist nicht installiert");
    EXPECT_EQ(boxes()[0].caption, "Fatal");
    EXPECT_TRUE(driver.registrations().empty());
    EXPECT_NE(readFile(dir / "t.trc").find("CAPIAccess: not installed\n"), std::string::npos);
    access.reset();
    EXPECT_TRUE(driver.released().empty());
}

TEST_F(CapiAccessTest, RefusedRegistrationShowsTheDriversCode)
{
    driver.refuseRegister(0x1001);
    TraceLog trace(dir / "t.trc");
    auto access = makeAccess(&trace);
    EXPECT_FALSE(access->registered());
    ASSERT_EQ(boxes().size(), 1u);
    // The driver's 0x1001 is printed in decimal, 4097.
    EXPECT_EQ(boxes()[0].text, "CAPI-Registrierung ist gescheitert (4097)\n");
    EXPECT_EQ(boxes()[0].caption, "Kestra: Fatal");
    EXPECT_EQ(boxes()[0].icon, MessageIcon::Exclamation);
    EXPECT_NE(readFile(dir / "t.trc").find("CAPI-Registrierung ist gescheitert (4097)\n"), std::string::npos);

    // Unregistered: no driver traffic, 4711 instead, empty texts and no B3 limits.
    std::span<const uint8_t> message;
    uint8_t buffer[8] {};
    // Without a registration both calls return 4711 and never touch the driver: no wait and no
    // put.
    EXPECT_EQ(access->putMessage(buffer), 4711u);
    EXPECT_EQ(access->getMessage(message), 4711u);
    EXPECT_EQ(driver.waitCalls(), 0);
    EXPECT_TRUE(driver.puts().empty());
    EXPECT_STREQ(access->manufacturer(), "");
    EXPECT_EQ(access->GetMaxLenB3Data(), 0);
    EXPECT_EQ(access->GetMaxCountB3Blocks(), 0);
    access.reset();
    EXPECT_TRUE(driver.released().empty());
}

// 0x8000 calls yield 0 through 0x7FFF; the next call yields 0.
TEST_F(CapiAccessTest, MessageNumbersUseFifteenBitsAndWrapToZero)
{
    auto access = makeAccess();
    for (uint32_t i = 0; i < 0x8000; ++i)
        ASSERT_EQ(access->nextMessageNumber(), i);
    // The request after 0x7FFF (the 32 769th, or number 32 768 counted from 0) is 0 again.
    EXPECT_EQ(access->nextMessageNumber(), 0);
    EXPECT_EQ(access->nextMessageNumber(), 1);
}

TEST_F(CapiAccessTest, GetMessagePollsAndReportsTheEmptyQueue)
{
    auto access = makeAccess();
    std::span<const uint8_t> message;
    // getMessage waits first; with nothing queued it returns 0x1104 and skips get_message.
    EXPECT_EQ(access->getMessage(message), 0x1104u);
    EXPECT_EQ(driver.waitCalls(), 1);
    // get_message blocks in the Linux library: it is not called while nothing waits.
    EXPECT_EQ(driver.getCalls(), 0);

    driver.deliver(
        capitest::wireMessage(0x05, 0x81, 3, capitest::cat({ capitest::le32(1), capitest::le16(0) })));
    ASSERT_EQ(access->getMessage(message), 0u);
    // 14 bytes = 8 header + 4 (le32) + 2 (le16); byte 4 is the command as delivered.
    EXPECT_EQ(message.size(), 14u);
    EXPECT_EQ(message[4], 0x05);
    EXPECT_EQ(driver.getCalls(), 1);
}

TEST_F(CapiAccessTest, CardTextsComeFromTheDriver)
{
    driver.setManufacturer("AVM Berlin");
    driver.setSerialNumber("0004711");
    driver.setVersion(2, 0, 0, 5);
    auto access = makeAccess();
    EXPECT_STREQ(access->manufacturer(), "AVM Berlin");
    // setVersion(2, 0, 0, 5) fills the text as "CAPI: 2.0  Manu: 0.5", with two spaces before
    // Manu.
    EXPECT_STREQ(access->version(), "CAPI: 2.0  Manu: 0.5");
    EXPECT_STREQ(access->serialNumber(), "0004711");
}

TEST_F(CapiAccessTest, TextsOfTheDriverAreCutToTheirDocumentedLength)
{
    driver.setSerialNumber("SERIALNUMBERLONGERTHANEIGHT");
    auto access = makeAccess();
    // Only the first 7 characters survive.
    EXPECT_STREQ(access->serialNumber(), "SERIALN");
}

TEST_F(CapiAccessTest, ResetCapiReleasesIdsZeroToThirtyTwoWhateverTheyAnswer)
{
    // A nonzero release answer stops neither the loop nor causes a box.
    driver.setReleaseResult(0x1101);
    ResetCapi();
    std::vector<unsigned> expected;
    // 33 ids, 0 through 32 inclusive, each released once in ascending order.
    for (unsigned id = 0; id <= 32; ++id)
        expected.push_back(id);
    EXPECT_EQ(driver.released(), expected);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(CapiAccessTest, ResetCapiWithoutLibraryShowsTheLoadErrorAndReleasesNothing)
{
    driver.failLoad(0);
    ResetCapi();
    EXPECT_TRUE(driver.released().empty());
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(CapiAccessTest, ABrokenConnectionToTheRouterIsAnErrorNotTheEndOfTheProgram)
{
    // Restores the default action, which ends the process on SIGPIPE, so the check proves the
    // access itself sets it to ignored.
    std::signal(SIGPIPE, SIG_DFL);
    auto access = makeAccess();
    ASSERT_TRUE(access->isBound());
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
}

TEST_F(CapiAccessTest, CapiAvailabilityIsQuiet)
{
    // 2 when loaded and installed; 0 for not installed and for a failed load, always without a box
    // or a registration.
    EXPECT_EQ(CapiAvailability(), 2);
    driver.setInstalled(false);
    EXPECT_EQ(CapiAvailability(), 0);
    driver.failLoad(0);
    EXPECT_EQ(CapiAvailability(), 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(driver.registrations().empty());
}

TEST(CapiSignal, BroadcastsTheSignalMessageAndReturnsOne)
{
    std::vector<std::tuple<unsigned, uintptr_t, intptr_t>> posted;
    EXPECT_EQ(CAPISignalFunc(), 1); // nothing installed yet: goes nowhere
    // The lambda captures the local vector by reference.
    setSignalBroadcast([&](unsigned m, uintptr_t w, intptr_t l) { posted.emplace_back(m, w, l); });
    EXPECT_EQ(CAPISignalFunc(), 1);
    // Cleared before the vector goes out of scope, so no later broadcast writes into a dead
    // object.
    setSignalBroadcast(nullptr);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_tuple(9776u, uintptr_t { 7788 }, intptr_t { 112233 }));
}

TEST(CapiAccessDeath, BlockLimitsOfZeroAreAProgrammingError)
{
    // Threadsafe style re-runs the test binary for the child, which is needed when the process may
    // hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Not a fixture test, so services and driver are set up by hand.
    testsupport::ScopedServices services;
    FakeCapiDriver driver;
    // Zero B3 blocks still register; the failure comes only when the count is queried.
    CAPIAccess access(10, 1, 0, 2048, 3, nullptr);
    ASSERT_TRUE(access.registered());
    EXPECT_DEATH(access.GetMaxCountB3Blocks(), "nAnzahlB3Data > 0, unit bsdepend");
}

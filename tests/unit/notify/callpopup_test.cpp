/*
 * Tests CallPopup, which turns a call record into a desktop notification's summary and body,
 * taking the place from the built-in area table, and shows it through DesktopNotifications while
 * Settings.DesktopNotification is on. RecordingDesktop stores each shown pair as "summary / body"
 * so the tests can compare them.
 */
#include "callerdata/arealookup.h"
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "notify/callpopup.h"
#include "platform/desktopnotifications.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class RecordingDesktop final : public platform::DesktopNotifications {
public:
    void show(std::string_view summary, std::string_view body) override
    {
        shown.push_back(std::string(summary) + " / " + std::string(body));
    }
    std::vector<std::string> shown;
};

class CallPopupTest : public testing::Test {
protected:
    testsupport::ScopedServices services;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen { 1024, 768 };
    callerdata::Settings settings { dir.path(), screen };
    RecordingDesktop desktop;
    // Declared after settings and desktop, which it is constructed from.
    notify::CallPopup popup { settings, callerdata::AreaLookup::BuiltIn(), desktop };
};

struct PopupCase {
    const char* label;
    const char* number;
    const char* display;
    const char* name;
    bool entry;
    const char* called;
    const char* summary;
    const char* body;
};

TEST_F(CallPopupTest, NamesTheCallerAndThePlace)
{
    // The name heads the summary only with a linked entry; otherwise the display number does,
    // falling back to the caller number when it is empty. The body stacks the display number for a
    // known caller, then the place, then "-> " with the called number when there is one.
    const PopupCase cases[] = {
        { "known caller", "02011234", "(0201)1234", "Meier", true, "4711", "Meier",
            "(0201)1234\nEssen\n-> 4711" },
        { "unknown caller with a place", "02011234", "(0201)1234", "<Essen>", false, "", "(0201)1234",
            "Essen" },
        { "unknown caller, no place", "99", "99", "unbekannt", false, "4711", "99", "-> 4711" },
        { "no number", "<unknown>", "", "", false, "4711", "<unknown>", "-> 4711" },
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto call = callerdata::CallRecord::Cleared();
        call.setCallerNumber(c.number);
        call.setDisplayNumber(c.display);
        call.setCallerName(c.name);
        call.setCalledNumber(c.called);
        call.DirectoryEntry = c.entry ? callerdata::CallRecord::EntryLinked : 0u;
        const auto texts = popup.texts(call);
        EXPECT_EQ(texts.summary, c.summary);
        EXPECT_EQ(texts.body, c.body);
    }
}

TEST_F(CallPopupTest, ShowsOnlyWhileTheSettingIsOn)
{
    auto call = callerdata::CallRecord::Cleared();
    call.setCallerNumber("0301234");
    popup.show(call);
    settings.DesktopNotification = 0;
    popup.show(call);
    // The setting is on by default, so only the first show is recorded, its body being the
    // built-in place for the number.
    EXPECT_EQ(desktop.shown, std::vector<std::string> { "0301234 / Berlin" });
}

} // namespace

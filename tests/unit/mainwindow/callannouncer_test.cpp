// The parts of announcing a call that stand on their own: the timed reject's number pattern,
// the service text for the note program, and the extra caller display.

#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "mainwindow/callannouncer.h"
#include "mainwindow/calllineformat.h"
#include "mainwindow/extradisplay.h"
#include "support/fakescreen.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/monitor/calltestsupport.h"

#include <gtest/gtest.h>

using mainwindow::CallAnnouncer;
using mainwindow::ExtraDisplay;
using mainwindow::ExtraDisplayContent;
using mainwindow::ExtraDisplayOptions;

namespace {

// TimedRejectMatches ignores case: a pattern ending in '*' needs the called number to start with
// its prefix, so an empty or shorter number fails; any other pattern is compared only over the
// called number's length, so '12' matches '1' but not '123'.
TEST(TimedRejectPatternTest, PrefixWithStarElseOverTheCalledNumbersLength)
{
    struct Case {
        const char* pattern;
        const char* called;
        bool matches;
    };
    const Case cases[] = {
        { "12*", "123", true },
        { "12*", "129", true },
        { "12*", "13", false },
        { "12*", "1", false },
        { "12*", "", false },
        { "12", "1", true }, // compared over the called number's length
        { "12", "12", true },
        { "12", "123", false },
        { "12", "", true }, // no called number matches every pattern without '*'
        { "ab", "AB", true }, // without regard to case
        { "*", "5551", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallAnnouncer::TimedRejectMatches(c.pattern, c.called), c.matches)
            << c.pattern << " / " << c.called;
}

// A service code outside the named ones falls back to '@' followed by the code, as 9 gives '@9'.
TEST(ServiceTextTest, NamesTheNoteProgramKnows)
{
    EXPECT_EQ(CallAnnouncer::ServiceText(1), "TEL");
    EXPECT_EQ(CallAnnouncer::ServiceText(2), "FAX");
    EXPECT_EQ(CallAnnouncer::ServiceText(3), "FAX3");
    EXPECT_EQ(CallAnnouncer::ServiceText(4), "DFAX");
    EXPECT_EQ(CallAnnouncer::ServiceText(7), "DATA");
    EXPECT_EQ(CallAnnouncer::ServiceText(9), "@9");
}

// Records every call the extra display makes on its view, so the test can check what was shown,
// refreshed and closed.
class RecordingExtraView final : public mainwindow::ExtraDisplayView {
public:
    void show(const ExtraDisplayContent& content) override
    {
        shown.push_back(content);
        open = true;
    }
    void refresh() override { ++refreshed; }
    void close() override
    {
        open = false;
        ++closed;
    }
    bool isOpen() const override { return open; }

    std::vector<ExtraDisplayContent> shown;
    bool open = false;
    int refreshed = 0;
    int closed = 0;
};

// Changes made to options after the display is built still take effect: size 0 shows nothing,
// while size 3 with a bitmap shows the call in the Small size with the display number, the name
// and the bitmap path.
TEST(ExtraDisplayTest, ShowsTheCallerInItsSizeAndClosesAfterTheAnimationWhenAsked)
{
    testsupport::ScopedServices services;
    calltest::ScopedTimeZone zone;
    testsupport::TempDir dir;
    testsupport::FakeScreen screen;
    callerdata::Settings settings(dir.path(), screen);
    settings.ShowCalledNumber = 0;
    const mainwindow::CallLineFormat format(settings, mainwindow::ListLayout::Large);

    RecordingExtraView view;
    ExtraDisplayOptions options;
    ExtraDisplay extra(view, options);
    callerdata::CallRecord call = callerdata::CallRecord::Cleared();
    call.setCallerNumber("0201123456");
    call.setDisplayNumber("(0201)123456");
    call.setCallerName("<Essen>");

    extra.showCall(call, format, "no name");
    EXPECT_TRUE(view.shown.empty()); // size 0: no extra display

    options.ExtraDisplaySize = 3;
    options.ExtraBackground = ExtraDisplayOptions::Background::Bitmap;
    options.ExtraBitmap = "/bilder/telefon.bmp";
    options.onlyDuringAnimation = true;
    extra.showCall(call, format, "no name");
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].size, ExtraDisplayContent::Size::Small);
    EXPECT_EQ(view.shown[0].numberLine, "(0201)123456");
    EXPECT_EQ(view.shown[0].nameLine, "<Essen>");
    EXPECT_EQ(view.shown[0].bitmap, "/bilder/telefon.bmp");

    // With the caller number '<unknown>' the name line takes the passed fallback text, even though
    // the record still holds a name.
    call.setCallerNumber("<unknown>");
    call.setDisplayNumber("no number");
    extra.showCall(call, format, "no name");
    EXPECT_EQ(view.shown.back().nameLine, "no name");

    // tick(false) only refreshes; tick(true) closes the view when onlyDuringAnimation is set and
    // leaves it open when it is not.
    extra.tick(false);
    EXPECT_EQ(view.refreshed, 1);
    extra.tick(true);
    EXPECT_EQ(view.closed, 1);
    EXPECT_FALSE(view.open);

    options.onlyDuringAnimation = false;
    extra.showCall(call, format, "no name");
    extra.tick(true);
    EXPECT_TRUE(view.open);
}

// The bitmap is stretched to the window when it is smaller in either dimension, as 400x100 in
// 300x120 shows, and keeps its own size only when it is larger in both.
TEST(ExtraDisplayTest, BitmapIsStretchedOnlyWhenItIsSmallerThanTheWindow)
{
    using mainwindow::BitmapPlacement;
    EXPECT_EQ(BitmapPlacement::For(100, 50, 300, 120), (BitmapPlacement { true, 300, 120 }));
    EXPECT_EQ(BitmapPlacement::For(400, 100, 300, 120), (BitmapPlacement { true, 300, 120 }));
    EXPECT_EQ(BitmapPlacement::For(400, 200, 300, 120), (BitmapPlacement { false, 400, 200 }));
}

} // namespace

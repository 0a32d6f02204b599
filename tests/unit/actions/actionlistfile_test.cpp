#include "actions/actionlistfile.h"

#include <gtest/gtest.h>

using actions::ActionList;
using actions::ActionListFile;
using actions::ActionRule;

namespace {

ActionRule rule(std::string_view pattern, std::string_view command, std::uint32_t service = 0,
    std::uint32_t addService = 0)
{
    ActionRule r;
    r.setPattern(pattern);
    r.setCommand(command);
    r.Service = service;
    r.AddService = addService;
    return r;
}

TEST(ActionListFileTest, WritesEveryLineAndReadsItBack)
{
    ActionList list;
    list.ring.IconCallMode = 1;
    list.ring.Invisible = 1;
    list.ring.AnimationTicks = 40;
    list.ring.ExtraDisplaySize = 2;
    list.ring.RingFlags = 0x2441;
    list.ring.DemuteMode = 105;
    list.ring.TempRejectNumber = "25*";
    list.ring.TempRejectMinutes = 20;
    list.ring.TempRejectFile = "/home/ute/gleich zurueck.wav";
    list.ring.ExtraBackground = 1;
    list.ring.ExtraBackColour = 0x00FF00;
    list.ring.ExtraBitmap = "/bilder/telefon.bmp";
    list.ring.ExtraFont.Height = -16;
    list.ring.ExtraFont.Weight = 700;
    base::setFixedText(list.ring.ExtraFont.FaceName, "DejaVu Sans");
    list.rules = { rule("<other calls>", ""), rule("<unknown>", "*"), rule("<?? ISDN>", ""),
        rule("<rejected>", "/usr/bin/logger abgewiesen $R"), rule("0401*->25", "?0401234", 1),
        rule("->5", "klingel.wav", 1, 3) };

    const std::string text = ActionListFile::Write(list);
    EXPECT_EQ(text,
        "# 1 1 1 0 40 0 0 2 9281\r\n"
        "A 105\r\n"
        "B 25*|20|/home/ute/gleich zurueck.wav\r\n"
        "C 1|65280|2147483648|/bilder/telefon.bmp\r\n"
        "D 4294967280 0 0 0 700 0 0 0 0 0 0 0 0 DejaVu Sans\r\n"
        "<other calls>||0|0\r\n"
        "<unknown>|*|0|0\r\n"
        "<?? ISDN>||0|0\r\n"
        "<rejected>|/usr/bin/logger abgewiesen $R|0|0\r\n"
        "0401*->25|?0401234|1|0\r\n"
        "->5|klingel.wav|1|3\r\n");
    const ActionListFile::ReadResult read = ActionListFile::Read(text);
    EXPECT_FALSE(read.converted);
    EXPECT_EQ(read.list, list);
}

TEST(ActionListFileTest, TheOlderTwoFieldFormIsTakenAndMarkedForRewriting)
{
    const ActionListFile::ReadResult read = ActionListFile::Read("# 0 0 1 0 24 0 0 0 0\n"
                                                                 "0201*|/usr/bin/play essen.wav\n"
                                                                 "no rule in this line\n"
                                                                 "0301*|xmessage Berlin|7|0\n");
    EXPECT_TRUE(read.converted);
    ASSERT_EQ(read.list.rules.size(), 2u);
    EXPECT_EQ(read.list.rules[0], rule("0201*", "/usr/bin/play essen.wav"));
    EXPECT_EQ(read.list.rules[1], rule("0301*", "xmessage Berlin", 7));
    // Written again, the older line has the current form.
    EXPECT_NE(ActionListFile::Write(read.list).find("0201*|/usr/bin/play essen.wav|0|0\r\n"), std::string::npos);
}

TEST(ActionListFileTest, LinesAreTakenAsFarAsTheyAreReadable)
{
    struct Case {
        const char* text;
        void (*check)(const ActionList&);
    };
    const Case cases[] = {
        // A first line without '#' or of two characters leaves the defaults.
        { "#\n", [](const ActionList& l) { EXPECT_EQ(l.ring, actions::RingSettings {}); } },
        { "# 0 1\n", [](const ActionList& l) {
             EXPECT_EQ(l.ring.IconCallMode, 0);
             EXPECT_EQ(l.ring.Invisible, 1);
             EXPECT_EQ(l.ring.AnimationTicks, 24);
         } },
        // The timed reject's line ends where its second separator is missing or nothing follows.
        { "B 12|30\n", [](const ActionList& l) {
             EXPECT_EQ(l.ring.TempRejectNumber, "12");
             EXPECT_EQ(l.ring.TempRejectMinutes, 0);
         } },
        { "B 12|30|\n", [](const ActionList& l) { EXPECT_EQ(l.ring.TempRejectMinutes, 0); } },
        { "B 1234567890123456|2|x.wav\r\n", [](const ActionList& l) {
             EXPECT_EQ(l.ring.TempRejectNumber, "123456789012");
             EXPECT_EQ(l.ring.TempRejectMinutes, 2);
             EXPECT_EQ(l.ring.TempRejectFile, "x.wav");
         } },
        // The extra display's fields each need their separator and something after it.
        { "C 2|\n", [](const ActionList& l) {
             EXPECT_EQ(l.ring.ExtraBackground, 2);
             EXPECT_EQ(l.ring.ExtraBackColour, actions::RingSettings::StandardColour);
         } },
        { "C 2|255|16|\n", [](const ActionList& l) {
             EXPECT_EQ(l.ring.ExtraTextColour, 16u);
             EXPECT_EQ(l.ring.ExtraBitmap, "");
         } },
        // A font higher than 100 is no font.
        { "D 500 0 0 0 400 0 0 0 0 0 0 0 0 Arial\n", [](const ActionList& l) { EXPECT_TRUE(l.ring.ExtraFont.isDefault()); } },
        // Pattern and command are cut to their fields.
        { "0123456789012345678901234567|x\n", [](const ActionList& l) {
             ASSERT_EQ(l.rules.size(), 1u);
             EXPECT_EQ(l.rules[0].pattern(), "012345678901234567890");
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(ActionListFile::Read(c.text).list);
    }
}

TEST(ActionListFileTest, AnOverlongLineIsCutAndItsRestIsNoRule)
{
    // Of a 491-byte line the first 399 bytes are read: they hold one separator, so the line is
    // a rule of the older form. Its rest, which holds separators, does not become a rule.
    const std::string longCommand(480, 'x');
    const ActionListFile::ReadResult read
        = ActionListFile::Read("# 2 0 1 0 24 0 0 0 0\n0201*|" + longCommand + "|1|0\n");
    ASSERT_EQ(read.list.rules.size(), 1u);
    EXPECT_EQ(read.list.rules[0].command(), std::string(ActionRule::MaxCommand, 'x'));
    EXPECT_TRUE(read.converted);
}

TEST(ActionListTest, TheSpecialRulesLeadInTheirOrder)
{
    const std::string_view specials[] = { "<other calls>", "<unknown>", "<?? ISDN>", "<rejected>" };
    ActionList empty;
    empty.ensureSpecialRules(specials);
    ASSERT_EQ(empty.rules.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(empty.rules[i].pattern(), specials[i]);

    // The matching ones stay; one of another language is replaced; a user's rule where a
    // special one belongs moves behind the four.
    ActionList list;
    list.rules = { rule("<other calls>", "a"), rule("<unbekannt>", "b"), rule("0201*", "c") };
    list.ensureSpecialRules(specials);
    ASSERT_EQ(list.rules.size(), 5u);
    EXPECT_EQ(list.rules[0], rule("<other calls>", "a"));
    EXPECT_EQ(list.rules[1], rule("<unknown>", ""));
    EXPECT_EQ(list.rules[2], rule("<?? ISDN>", ""));
    EXPECT_EQ(list.rules[3], rule("<rejected>", ""));
    EXPECT_EQ(list.rules[4], rule("0201*", "c"));
}

} // namespace

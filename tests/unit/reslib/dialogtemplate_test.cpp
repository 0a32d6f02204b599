/*
 * Checks the English and German dialog templates against a list of dialog ids, English captions
 * and controls the program addresses, and against layout rules. Each library must hold exactly the
 * listed dialogs. Each template needs a caption that agrees with its NoCaption flag and unique
 * control ids. Its controls must have positive size, stay inside the dialog, and overlap nothing
 * except group boxes. Every radio button must sit in a radio-button group, and each dialog needs
 * an OK or Cancel button. The German templates must match the English ones in everything except
 * texts and the Hidden flag.
 */
#include "testlibraries.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

using namespace reslib;
using reslibtest::english;
using reslibtest::german;

// The dialogs the program's description lists, with their English captions.
const std::map<int, std::string> kEnglishCaptions = {
    { 100, "About Tarvolin..." },
    { 102, "About Tarvolin..." },
    { 104, "About Tarvolin..." },
    { 150, "About Tarvolin..." },
    { 152, "About Tarvolin..." },
    { 154, "About Tarvolin..." },
    { 200, "Listbox-Options" },
    { 300, "Associate caller-number to name" },
    { 520, "Associate caller-number to name" },
    { 521, "Associate caller-number to name" },
    { 523, "Associate caller-number to name" },
    { 350, "Be back soon..." },
    { 400,
        "PC-Datum und -Uhrzeit \xFC"
        "ber ISDN-Abfrage setzen" },
    { 500, "What to do when it rings ?" },
    { 502, "What to do when it rings ?" },
    { 503, "De-Mute-Options" },
    { 504, "Configuration of the Extra-Display-Window" },
    { 505, "Define Actions: start sound or program on call" },
    { 510, "Define Actions: start sound or program on call" },
    { 530, "Edit: caller-number to name" },
    { 550, "How to view the caller number" },
    { 560, "Configuration special things" },
    { 565, "Configuration special things" },
    { 600, "Define last-digits, which should be watched for calls" },
    { 605, "Which number to watch at?" },
    { 672, "Message" },
    { 675, "Message" },
    { 680, "Tarvolin: Request Printing" },
    { 700, "DDE-parameter adjust" },
    { 750, "Define names for own last digits or numbers" },
    { 760, "Define names for own phone-numbers" },
    { 780, "Note program" }, // the options of the note program, which had no dialog of its own
    { 762, "Define names for own phone-numbers" },
    { 800, "ISDN-channel-check after Reset" },
    { 900, "General Options" },
    { 901, "General Options" },
    { 905, "Less general Options" },
    { 910, "Reject caller" },
    { 915, "record a message" },
    { 950, "Tarvolin: somebody calls!" },
    { 952, "Tarvolin: somebody calls!" },
    { 954, "Tarvolin: somebody calls!" },
    { 956, "Tarvolin: Ring!" },
    { 960, "" },
    { 962, "" },
    { 964, "" },
    { 966, "" },
    { 1050, "What to do on listbox-doubleclick or F6-key" },
    { 1080, "Dialing-Parameter" },
    { 1200, "Network configuration" },
};

// Dialogs whose captions the description leaves open: the D-Info settings, its result window,
// and the lookup's progress and selection windows.
const std::set<int> kFurtherDialogs = { 590, 591, 592, 650 };

// One control the program addresses by id: the dialog that holds it, its id, the kind it must have
// and, where listed, its exact English text.
struct NamedControl {
    int dialog;
    int id;
    ControlKind kind;
    const char* englishText; // null: the description gives no text
};

// The controls the program addresses by id, as the description names them.
const NamedControl kNamedControls[] = {
    { 300, 110, ControlKind::Edit, nullptr },
    { 300, 120, ControlKind::Edit, nullptr },
    { 300, 628, ControlKind::Edit, nullptr },
    { 300, 145, ControlKind::Edit, nullptr },
    { 300, 629, ControlKind::Edit, nullptr },
    { 300, 924, ControlKind::Label, nullptr },
    { 300, 682, ControlKind::Edit, nullptr },
    { 300, 724, ControlKind::CheckBox, "al&ways send busy tone ('X')" },
    { 300, 140, ControlKind::Edit, nullptr },
    { 300, 754, ControlKind::PushButton, "&Dial" },
    { 300, 352, ControlKind::PushButton, "&D-Info Anfrage" },
    { 300, 719, ControlKind::PushButton, "Con&figure" },
    { 300, 1, ControlKind::PushButton, "&OK" },
    { 300, 2, ControlKind::PushButton, "&Cancel" },
    { 521, 110, ControlKind::ListBox, nullptr },
    { 521, 220, ControlKind::PushButton, "&New" },
    { 521, 113, ControlKind::PushButton, "&Change" },
    { 521, 140, ControlKind::PushButton, "&Delete" },
    { 521, 461, ControlKind::RadioButton, "by num&ber" },
    { 521, 462, ControlKind::RadioButton, "by na&me" },
    { 521, 754, ControlKind::PushButton, "Di&al" },
    { 521, 1, ControlKind::PushButton, "Cl&ose" },
    { 521, 617, ControlKind::CheckBox, "al&ways '*'" },
    { 521, 120, ControlKind::Label, nullptr },
    { 523, 110, ControlKind::ListBox, nullptr },
    { 523, 220, ControlKind::PushButton, "&New" },
    { 523, 113, ControlKind::PushButton, "&Change" },
    { 523, 140, ControlKind::PushButton, "&Delete" },
    { 523, 461, ControlKind::RadioButton, "by num&ber" },
    { 523, 462, ControlKind::RadioButton, "by na&me" },
    { 523, 754, ControlKind::PushButton, "Di&al" },
    { 523, 1, ControlKind::PushButton, "Cl&ose" },
    { 523, 617, ControlKind::CheckBox, "al&ways '*'" },
    { 523, 120, ControlKind::Label, nullptr },
    { 530, 110, ControlKind::Edit, nullptr },
    { 530, 120, ControlKind::Edit, nullptr },
    { 530, 413, ControlKind::Edit, nullptr },
    { 530, 629, ControlKind::Edit, nullptr },
    { 530, 682, ControlKind::Edit, nullptr },
    { 530, 724, ControlKind::CheckBox, " Always &reject caller ('X')" },
    { 530, 950, ControlKind::RadioButton, " send b&usy-tone" },
    { 530, 951, ControlKind::RadioButton, " &play message (.alw or .wav-file with path):" },
    { 530, 482, ControlKind::Edit, nullptr },
    { 530, 117, ControlKind::PushButton, "S&earch" },
    { 530, 591, ControlKind::CheckBox, " KEINE (!) &Weiterleitung an Skrivo" },
    { 530, 456, ControlKind::PushButton, "&Info" },
    { 530, 678, ControlKind::PushButton, "To &Server-Database" },
    { 530, 824, ControlKind::PushButton, "Ac&tion" },
    { 590, 150, ControlKind::Label, nullptr },
    { 590, 151, ControlKind::Label, nullptr },
    { 590, 152, ControlKind::Label, nullptr },
    { 590, 153, ControlKind::Label, nullptr },
    { 590, 154, ControlKind::Label, nullptr },
    { 590, 155, ControlKind::Label, nullptr },
    { 590, 284, ControlKind::PushButton, nullptr },
    { 590, 931, ControlKind::PushButton, nullptr },
    { 650, 435, ControlKind::CheckBox, nullptr },
    { 650, 786, ControlKind::CheckBox, nullptr },
    { 650, 162, ControlKind::CheckBox, nullptr },
    { 650, 830, ControlKind::DropDownList, nullptr },
    { 650, 530, ControlKind::RadioButton, nullptr },
    { 650, 531, ControlKind::RadioButton, nullptr },
    { 650, 896, ControlKind::CheckBox, nullptr },
    { 650, 946, ControlKind::Label, nullptr },
    { 800, 2, ControlKind::PushButton, nullptr },
    { 1200, 101, ControlKind::RadioButton, " This is a &Server (or an independant standalone instance)" },
    { 1200, 102, ControlKind::RadioButton, " This is a client (ISDN-card is not required)" },
    { 1200, 238, ControlKind::Edit, nullptr },
    { 1200, 463, ControlKind::Edit, nullptr },
    { 1200, 523, ControlKind::Label, nullptr },
    { 1200, 753, ControlKind::CheckBox, nullptr },
    { 1200, 175, ControlKind::CheckBox, nullptr },
    { 1200, 394, ControlKind::CheckBox, nullptr },
    { 1200, 193, ControlKind::CheckBox, nullptr },
    { 1200, 626, ControlKind::Label, nullptr },
};

// Two rectangles overlap when each starts before the other ends on both axes. Because the
// comparisons are strict, controls that only touch do not overlap: with a at x 0, width 10 and b
// at x 10, the test 10 < 0 + 10 fails.
bool overlap(const ControlTemplate& a, const ControlTemplate& b)
{
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

TEST(DialogTemplates, BothLanguagesHaveTheDescribedDialogs)
{
    // Each library is checked on its own against the same expected set.
    for (const auto* library : { &english(), &german() }) {
        // The expected ids are the union of the captioned dialogs and those whose captions are
        // left open.
        std::set<int> expected(kFurtherDialogs);
        for (const auto& [id, caption] : kEnglishCaptions)
            expected.insert(id);
        std::set<int> actual;
        for (const DialogTemplate& dialog : library->dialogs())
            actual.insert(dialog.id);
        // Set equality catches both missing dialogs and extra ones.
        EXPECT_EQ(actual, expected);
        for (int id : expected)
            EXPECT_NE(library->dialog(id), nullptr) << id;
        // An id in neither list must give null.
        EXPECT_EQ(library->dialog(4711), nullptr);
    }
}

TEST(DialogTemplates, EnglishCaptionsAreThoseOfTheDescription)
{
    // Only the English library's captions are compared; German captions may differ freely.
    for (const auto& [id, caption] : kEnglishCaptions) {
        const DialogTemplate* dialog = english().dialog(id);
        ASSERT_NE(dialog, nullptr) << id;
        EXPECT_EQ(dialog->caption, caption) << id;
    }
}

TEST(DialogTemplates, TemplatesAreWellFormed)
{
    for (const auto* library : { &english(), &german() }) {
        for (const DialogTemplate& dialog : library->dialogs()) {
            SCOPED_TRACE("dialog " + std::to_string(dialog.id));
            ASSERT_NE(dialog.caption, nullptr);
            // An empty caption is allowed only with the NoCaption flag, and that flag only with an
            // empty caption.
            EXPECT_EQ(std::string_view(dialog.caption).empty(), (dialog.flags & dialogflag::NoCaption) != 0);

            std::set<int> ids;
            bool closable = false;
            // Kept as an indexed sequence so the radio-button check can walk back from the current
            // position.
            const auto all = controls(dialog);
            for (std::size_t i = 0; i < all.size(); ++i) {
                const ControlTemplate& control = all[i];
                SCOPED_TRACE("control " + std::to_string(control.id));
                ASSERT_NE(control.text, nullptr);
                // Controls with kNoControlId may share it; every other id must appear only once
                // per dialog.
                if (control.id != kNoControlId) {
                    EXPECT_TRUE(ids.insert(control.id).second) << "control id used twice";
                }
                EXPECT_TRUE(control.cx > 0 && control.cy > 0);
                // Each control must start at or after the origin and end within the dialog's cx by
                // cy.
                EXPECT_TRUE(control.x >= 0 && control.y >= 0 && control.x + control.cx <= dialog.cx
                    && control.y + control.cy <= dialog.cy)
                    << "control outside its dialog";
                // Ids 1 and 2 are the OK and Cancel push buttons; at least one must be present.
                closable |= control.kind == ControlKind::PushButton && (control.id == 1 || control.id == 2);

                // A radio button belongs to the group begun by the nearest control before
                // it (or itself) that starts a group, and that must be a radio button.
                if (control.kind == ControlKind::RadioButton) {
                    // Walks back from the radio button itself until a control carries Group,
                    // stopping at index 0 even without one. For example, with a Group-flagged
                    // radio button at index 3 and a plain one at 4, the walk from 4 stops at 3 and
                    // passes. If index 0 lacks Group, the check fails.
                    std::size_t start = i;
                    while (start > 0 && !(all[start].flags & controlflag::Group))
                        --start;
                    EXPECT_TRUE((all[start].flags & controlflag::Group)
                        && all[start].kind == ControlKind::RadioButton)
                        << "radio button outside a group";
                }
                // Only group boxes may lie on top of other controls.
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    if (control.kind != ControlKind::GroupBox && all[j].kind != ControlKind::GroupBox) {
                        EXPECT_FALSE(overlap(control, all[j])) << "overlaps control " << all[j].id;
                    }
                }
            }
            // A dialog the user could not close with OK or Cancel fails here.
            EXPECT_TRUE(closable) << "no OK or Cancel button";
        }
    }
}

TEST(DialogTemplates, GermanTemplatesDifferOnlyInTheirTexts)
{
    // Walks the English dialogs; that both languages hold the same ids is checked by the first
    // test.
    for (const DialogTemplate& englishDialog : english().dialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(englishDialog.id));
        const DialogTemplate* germanDialog = german().dialog(englishDialog.id);
        ASSERT_NE(germanDialog, nullptr);
        EXPECT_EQ(germanDialog->flags, englishDialog.flags);
        EXPECT_EQ(germanDialog->cx, englishDialog.cx);
        EXPECT_EQ(germanDialog->cy, englishDialog.cy);
        // ASSERT, because the loop below indexes both control arrays up to controlCount.
        ASSERT_EQ(germanDialog->controlCount, englishDialog.controlCount);
        // Controls are compared by array position, so the German order must match the English one
        // exactly.
        for (uint32_t i = 0; i < englishDialog.controlCount; ++i) {
            const ControlTemplate& e = englishDialog.controls[i];
            const ControlTemplate& g = germanDialog->controls[i];
            EXPECT_EQ(g.id, e.id);
            EXPECT_EQ(g.kind, e.kind) << e.id;
            // Geometry must match exactly, so only texts may differ in size or wording.
            EXPECT_TRUE(g.x == e.x && g.y == e.y && g.cx == e.cx && g.cy == e.cy) << e.id;
            // The English dialing dialog hides the options that only the German one offers.
            EXPECT_EQ(g.flags & ~controlflag::Hidden, e.flags & ~controlflag::Hidden) << e.id;
        }
    }
}

TEST(DialogTemplates, NamedControlsAreThere)
{
    // Each listed control must exist with the listed kind; a listed text must match exactly,
    // leading spaces included.
    for (const NamedControl& named : kNamedControls) {
        SCOPED_TRACE("dialog " + std::to_string(named.dialog) + " control " + std::to_string(named.id));
        const DialogTemplate* dialog = english().dialog(named.dialog);
        ASSERT_NE(dialog, nullptr);
        // findControl searches the dialog by control id and gives null when none matches.
        const ControlTemplate* control = findControl(*dialog, named.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind, named.kind);
        if (named.englishText) {
            EXPECT_STREQ(control->text, named.englishText);
        }
    }
    // The fields that only show what the program fills in cannot be edited.
    const DialogTemplate* caller = english().dialog(300);
    ASSERT_NE(caller, nullptr);
    // These edits of dialog 300 were asserted to exist by the loop above, so findControl can be
    // dereferenced here.
    for (int id : { 628, 145, 629 })
        EXPECT_TRUE(findControl(*caller, id)->flags & controlflag::ReadOnly) << id;
}

} // namespace

/*
 * Maps RingSettings onto the ringing dialog's controls and back. init writes the fields out. read
 * builds a new RingSettings from the controls on top of m_ring, so fields without a control, such
 * as DemuteMode, pass through unchanged. accept and the test button both use read, the test
 * without storing the result. The de-mute button changes m_ring at once through Actions, and read
 * then carries that mode into the test call and into OK.
 */
#include "dialogs/ringingoptionsdialog.h"

#include <algorithm>
#include <array>
#include <string>

namespace dialogs {

namespace {

using actions::RingSettings;

// The PC speaker's sounds, by the value of the four beep bits divided by 4.
constexpr std::array<const char*, 5> SpeakerTexts
    = { "- no 'sound' -", "Beep", "Beep Beep", "3 x Beep", "BepBep..." };

// Pairs a check box with the RingFlags bit it sets or clears, so init and read each handle the
// five boxes in one loop.
struct FlagBox {
    int control;
    std::uint32_t flag;
};
constexpr std::array<FlagBox, 5> FlagBoxes = { {
    { RingingOptionsDialog::ContinueBox, RingSettings::ContinueWhileRinging },
    { RingingOptionsDialog::ScreenSaverBox, RingSettings::EndScreenSaver },
    { RingingOptionsDialog::SilentBox, RingSettings::SilentWithoutNumber },
    { RingingOptionsDialog::MuteBox, RingSettings::MuteCd },
    { RingingOptionsDialog::NoErrorsBox, RingSettings::NoActionErrors },
} };

} // namespace

int RingingOptionsDialog::entryOfTicks(std::int32_t ticks)
{
    // Rounds ticks to the nearest whole second, then subtracts one for a 0-based entry; +3 ticks
    // is 450 ms, about half a second. For 20 ticks, 23 x 150 / 1000 = 3, giving entry 2, shown as
    // "3 s", and ticksOfEntry(2) gives 20 back. Zero ticks clamps to entry 0, and anything past 30
    // s clamps to entry 29.
    return std::clamp((ticks + 3) * TickMilliseconds / 1000 - 1, 0, MaxAnimationSeconds - 1);
}

void RingingOptionsDialog::init(DialogHost& host)
{
    // Radio buttons 511 to 513 match IconCallMode 0 to 2; any other mode leaves all three
    // unchecked.
    for (int mode = 0; mode < 3; ++mode)
        host.setChecked(IconFlash + mode, m_ring.IconCallMode == mode);
    host.setChecked(InvisibleBox, m_ring.Invisible != 0);
    host.setChecked(ColourBox, m_ring.ColourAction != 0);
    host.setChecked(ListFlashBox, m_ring.ListFlash != 0);
    host.setChecked(LedBox, m_ring.ScrollLockFlash != 0);
    host.setChecked(AllWindowsBox, m_ring.AllWindowsFlash != 0);
    host.clearItems(AnimationList);
    for (int seconds = 1; seconds <= MaxAnimationSeconds; ++seconds)
        host.addItem(AnimationList, std::to_string(seconds) + " s");
    host.selectItem(AnimationList, entryOfTicks(m_ring.AnimationTicks));
    host.clearItems(SpeakerList);
    for (const char* text : SpeakerTexts)
        host.addItem(SpeakerList, text);
    // The masked beep value divided by 4 is the list index, so a masked value of 8 selects entry
    // 2, "Beep Beep".
    host.selectItem(SpeakerList, static_cast<int>((m_ring.RingFlags & RingSettings::BeepMask) / 4));
    for (const FlagBox& box : FlagBoxes)
        host.setChecked(box.control, (m_ring.RingFlags & box.flag) != 0);
}

RingSettings RingingOptionsDialog::read(const DialogHost& host) const
{
    RingSettings ring = m_ring;
    // Only a checked button sets the mode; with none checked the old IconCallMode stays.
    for (int mode = 0; mode < 3; ++mode) {
        if (host.checked(IconFlash + mode))
            ring.IconCallMode = mode;
    }
    ring.Invisible = host.checked(InvisibleBox) ? 1 : 0;
    ring.ColourAction = host.checked(ColourBox) ? 1 : 0;
    ring.ListFlash = host.checked(ListFlashBox) ? 1 : 0;
    ring.ScrollLockFlash = host.checked(LedBox) ? 1 : 0;
    ring.AllWindowsFlash = host.checked(AllWindowsBox) ? 1 : 0;
    // The list shows whole seconds, which the ticks kept need not be: only a time the user
    // chose anew replaces them, so that OK alone changes nothing.
    if (const int entry = host.selectedItem(AnimationList);
        entry >= 0 && entry != entryOfTicks(m_ring.AnimationTicks))
        ring.AnimationTicks = ticksOfEntry(entry);
    // Clears the beep bits and stores the entry times 4, the reverse of init's division. Entry 3
    // stores 12, and no selection keeps the old bits.
    if (const int sound = host.selectedItem(SpeakerList); sound >= 0)
        ring.RingFlags = (ring.RingFlags & ~RingSettings::BeepMask) | (static_cast<std::uint32_t>(sound) * 4);
    for (const FlagBox& box : FlagBoxes)
        ring.RingFlags = host.checked(box.control) ? ring.RingFlags | box.flag : ring.RingFlags & ~box.flag;
    return ring;
}

void RingingOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked) {
        if (control == DemuteButton) {
            // The new mode goes straight into m_ring, so read picks it up for both the test call
            // and OK.
            if (const std::optional<std::int32_t> mode = m_actions.demuteOptions(m_ring.DemuteMode))
                m_ring.DemuteMode = *mode;
            return;
        }
        if (control == TestButton) {
            // The test uses the values as they stand in the controls, without storing them.
            m_actions.testCall(read(host));
            return;
        }
    }
    DialogProcedure::command(host, control, notification);
}

bool RingingOptionsDialog::accept(DialogHost& host)
{
    m_ring = read(host);
    return true;
}

} // namespace dialogs

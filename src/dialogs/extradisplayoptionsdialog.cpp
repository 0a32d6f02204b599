/*
 * Edits a copy of RingSettings for the extra display window. init fills the controls from m_ring,
 * and read builds new settings from the controls on top of m_ring. accept keeps read's result only
 * when it is valid. Colour and font choices go through Actions and are written into m_ring at
 * once, so read and a later accept carry them. The test button hands read's unaccepted values to
 * testDisplay.
 */
#include "dialogs/extradisplayoptionsdialog.h"

#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <array>
#include <string>

namespace dialogs {

namespace {

using actions::RingSettings;

struct FlagBox {
    int control;
    std::uint32_t flag;
};
// Pairs each option check box with its RingFlags bit; init and read both walk this table.
constexpr std::array<FlagBox, 4> FlagBoxes = { {
    { ExtraDisplayOptionsDialog::OnTopBox, RingSettings::ExtraAlwaysOnTop },
    { ExtraDisplayOptionsDialog::NoButtonsBox, RingSettings::ExtraNoButtons },
    { ExtraDisplayOptionsDialog::NoCaptionBox, RingSettings::ExtraNoCaption },
    { ExtraDisplayOptionsDialog::OnlyAnimationBox, RingSettings::ExtraOnlyDuringAnimation },
} };

constexpr int SizeCount = 4;
constexpr int BackgroundCount = 3;

} // namespace

void ExtraDisplayOptionsDialog::init(DialogHost& host)
{
    host.clearItems(SizeList);
    for (int size = 0; size < SizeCount; ++size)
        host.addItem(SizeList, platform::services().strings->text(FirstSizeTextId + size));
    // A stored size outside 0 to 3 is shown clamped, so 7 selects the last entry.
    host.selectItem(SizeList, std::clamp(m_ring.ExtraDisplaySize, 0, SizeCount - 1));
    for (int background = 0; background < BackgroundCount; ++background)
        host.setChecked(StandardBackground + background, m_ring.ExtraBackground == background);
    host.setText(BitmapEdit, m_ring.ExtraBitmap);
    host.setEnabled(SearchButton, false);
    for (const FlagBox& box : FlagBoxes)
        host.setChecked(box.control, (m_ring.RingFlags & box.flag) != 0);
    enableBackground(host);
}

void ExtraDisplayOptionsDialog::enableBackground(DialogHost& host) const
{
    host.setEnabled(BitmapEdit, host.checked(BitmapBackground));
    host.setEnabled(BackColourButton, host.checked(OwnColourBackground));
}

RingSettings ExtraDisplayOptionsDialog::read(const DialogHost& host) const
{
    RingSettings ring = m_ring;
    // With no selection the stored size stays.
    if (const int size = host.selectedItem(SizeList); size >= 0 && size < SizeCount)
        ring.ExtraDisplaySize = size;
    for (int background = 0; background < BackgroundCount; ++background) {
        if (host.checked(StandardBackground + background))
            ring.ExtraBackground = background;
    }
    ring.ExtraBitmap = host.text(BitmapEdit);
    // The typed path is cut to MaxExtraBitmap characters.
    ring.ExtraBitmap.resize(std::min(ring.ExtraBitmap.size(), RingSettings::MaxExtraBitmap));
    for (const FlagBox& box : FlagBoxes)
        ring.RingFlags = host.checked(box.control) ? ring.RingFlags | box.flag : ring.RingFlags & ~box.flag;
    return ring;
}

void ExtraDisplayOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (notification == Notification::Clicked) {
        switch (control) {
        case StandardBackground:
        case OwnColourBackground:
        case BitmapBackground:
            enableBackground(host);
            return;
        case BackColourButton:
            if (const auto colour = m_actions.chooseColour(m_ring.ExtraBackColour))
                m_ring.ExtraBackColour = *colour;
            return;
        case TextColourButton:
            if (const auto colour = m_actions.chooseColour(m_ring.ExtraTextColour))
                m_ring.ExtraTextColour = *colour;
            return;
        case FontButton:
            if (const auto font = m_actions.chooseFont(m_ring.ExtraFont))
                m_ring.ExtraFont = *font;
            return;
        case TestButton:
            m_actions.testDisplay(read(host));
            return;
        default:
            break;
        }
    }
    DialogProcedure::command(host, control, notification);
}

bool ExtraDisplayOptionsDialog::accept(DialogHost& host)
{
    // A bitmap background (2) with an empty path makes accept return false with no message, and
    // m_ring stays as it was.
    RingSettings ring = read(host);
    // A bitmap background needs its file.
    if (ring.ExtraBackground == 2 && ring.ExtraBitmap.empty())
        return false;
    m_ring = std::move(ring);
    return true;
}

} // namespace dialogs

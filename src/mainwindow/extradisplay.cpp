/*
 * Decides what the extra caller display shows and drives its window. applyLooks copies the action
 * list's ring settings into the options and splits RingFlags into booleans. ContentFor turns a
 * call and the options into window content, and showCall, tick and close forward to the view. The
 * options are held by reference, so later applyLooks calls take effect at the next call. The view
 * is held by pointer so setView can switch it.
 */
#include "mainwindow/extradisplay.h"

#include "callerdata/callrecord.h"
#include "mainwindow/calllineformat.h"

#include <algorithm>

namespace mainwindow {

BitmapPlacement BitmapPlacement::For(int bitmapWidth, int bitmapHeight, int clientWidth, int clientHeight)
{
    // Stretching happens when the bitmap is smaller in either direction. A 640x200 bitmap in an
    // 800x600 client area is stretched to 800x600; a 1024x768 bitmap is drawn at its own size.
    if (bitmapWidth < clientWidth || bitmapHeight < clientHeight)
        return { true, clientWidth, clientHeight };
    return { false, bitmapWidth, bitmapHeight };
}

void ExtraDisplayOptions::applyLooks(const actions::RingSettings& ring)
{
    ExtraDisplaySize = ring.ExtraDisplaySize;
    // The stored integer is cast directly to the enum, with no range check.
    ExtraBackground = static_cast<Background>(ring.ExtraBackground);
    ExtraBackColour = ring.ExtraBackColour;
    ExtraTextColour = ring.ExtraTextColour;
    ExtraBitmap = ring.ExtraBitmap;
    ExtraFont = ring.ExtraFont;
    alwaysOnTop = (ring.RingFlags & actions::RingSettings::ExtraAlwaysOnTop) != 0;
    noButtons = (ring.RingFlags & actions::RingSettings::ExtraNoButtons) != 0;
    noCaption = (ring.RingFlags & actions::RingSettings::ExtraNoCaption) != 0;
    onlyDuringAnimation = (ring.RingFlags & actions::RingSettings::ExtraOnlyDuringAnimation) != 0;
}

ExtraDisplay::ExtraDisplay(ExtraDisplayView& view, const ExtraDisplayOptions& options)
    : m_view(&view)
    , m_options(options)
{
}

ExtraDisplayContent ExtraDisplay::ContentFor(const callerdata::CallRecord& record,
    const CallLineFormat& format, const ExtraDisplayOptions& options, const std::string& unknownName)
{
    ExtraDisplayContent content;
    // The clamp maps 0 and negative sizes to Large and anything above 3 to Small. showCall never
    // asks for content while the size is 0.
    content.size = static_cast<ExtraDisplayContent::Size>(std::clamp(options.ExtraDisplaySize, 1, 3));
    content.numberLine = format.NumberColumn(record, 0);
    // Calls without a number show the configured unknownName instead of the stored name.
    content.nameLine = record.hasNumber() ? std::string(record.callerName()) : unknownName;
    content.background = options.ExtraBackground;
    content.backColour = options.ExtraBackColour;
    content.textColour = options.ExtraTextColour;
    content.bitmap = options.ExtraBitmap;
    content.font = options.ExtraFont;
    content.alwaysOnTop = options.alwaysOnTop;
    content.noButtons = options.noButtons;
    content.noCaption = options.noCaption;
    return content;
}

void ExtraDisplay::showCall(
    const callerdata::CallRecord& record, const CallLineFormat& format, const std::string& unknownName)
{
    // A size of 0 opens nothing, but a window that is already open is not closed here.
    if (m_options.ExtraDisplaySize == 0)
        return;
    m_view->show(ContentFor(record, format, m_options, unknownName));
}

void ExtraDisplay::tick(bool ended)
{
    // A tick with no open window does nothing, so ticks after the user closes the window have no
    // effect.
    if (!m_view->isOpen())
        return;
    // On the last tick the window closes only when it is limited to the animation; otherwise it
    // gets one more refresh and stays open.
    if (ended && m_options.onlyDuringAnimation) {
        m_view->close();
        return;
    }
    m_view->refresh();
}

void ExtraDisplay::close()
{
    // Calling close while the window is already closed does nothing here.
    if (m_view->isOpen())
        m_view->close();
}

} // namespace mainwindow

#pragma once

#include "actions/ringsettings.h"
#include "callerdata/logfont.h"

#include <cstdint>
#include <string>

namespace callerdata {
struct CallRecord;
}

namespace mainwindow {

class CallLineFormat;

// The appearance and behaviour of the extra caller display, kept with the action list's ringing
// options (Tarvolin.Act).
struct ExtraDisplayOptions {
    enum class Background : std::int32_t { Standard = 0, OwnColour = 1, Bitmap = 2 };
    static constexpr std::uint32_t StandardColour = 0x80000000;

    // 0 none, 1 large, 2 medium, 3 small.
    std::int32_t ExtraDisplaySize = 0;
    Background ExtraBackground = Background::Standard;
    std::uint32_t ExtraBackColour = StandardColour;
    std::uint32_t ExtraTextColour = StandardColour;
    std::string ExtraBitmap;
    callerdata::LogFont ExtraFont;
    bool alwaysOnTop = false;
    bool noButtons = false;
    bool noCaption = false;
    // Shown only while the ringing animation runs, then closed.
    bool onlyDuringAnimation = false;

    // Takes the size, background, colours, bitmap, font and window options the action list keeps.
    void applyLooks(const actions::RingSettings& ring);
};

// What the extra display window shows: the caller's number line and name, in the size and with
// the background, colours and font of the options.
struct ExtraDisplayContent {
    enum class Size { Large = 1, Medium = 2, Small = 3 };

    Size size = Size::Large;
    std::string numberLine;
    std::string nameLine;
    ExtraDisplayOptions::Background background = ExtraDisplayOptions::Background::Standard;
    // 0x00BBGGRR; none (the standard colour) when bit 31 is set.
    std::uint32_t backColour = ExtraDisplayOptions::StandardColour;
    std::uint32_t textColour = ExtraDisplayOptions::StandardColour;
    std::string bitmap;
    callerdata::LogFont font;
    bool alwaysOnTop = false;
    bool noButtons = false;
    bool noCaption = false;

    bool operator==(const ExtraDisplayContent&) const = default;
};

// The window of the extra display, realised by the user interface.
class ExtraDisplayView {
public:
    virtual ~ExtraDisplayView() = default;
    // Opens the window with `content`, or shows it in the open one.
    virtual void show(const ExtraDisplayContent& content) = 0;
    // Paints the open window again (the animation refreshes it on every tick).
    virtual void refresh() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

// Where a background bitmap goes in the window: stretched over the client area when it is
// smaller than the window in either direction, otherwise drawn unscaled from the top left corner.
struct BitmapPlacement {
    bool stretched = false;
    int width = 0;
    int height = 0;
    bool operator==(const BitmapPlacement&) const = default;
    static BitmapPlacement For(int bitmapWidth, int bitmapHeight, int clientWidth, int clientHeight);
};

// The extra caller display: an additional window that shows the current caller in large
// letters, opened (or updated) for a call and refreshed by the ringing animation.
class ExtraDisplay {
public:
    ExtraDisplay(ExtraDisplayView& view, const ExtraDisplayOptions& options);

    void setView(ExtraDisplayView& view) { m_view = &view; }

    // The content for a call: its number line as the list shows it (without padding) and its
    // name, or the configured text for calls without a number.
    static ExtraDisplayContent ContentFor(const callerdata::CallRecord& record, const CallLineFormat& format,
        const ExtraDisplayOptions& options, const std::string& unknownName);

    // Opens or updates the window for a call; nothing while the size is 0 (none).
    void showCall(
        const callerdata::CallRecord& record, const CallLineFormat& format, const std::string& unknownName);
    // One tick of the ringing animation: the open window is painted again; on the last tick it
    // closes when it is to be shown only during the animation.
    void tick(bool ended);
    void close();

private:
    ExtraDisplayView* m_view;
    const ExtraDisplayOptions& m_options;
};

} // namespace mainwindow

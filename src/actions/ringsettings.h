#pragma once

#include "callerdata/logfont.h"

#include <cstdint>
#include <string>

namespace actions {

// How a call makes itself noticed, kept with the action list in Tarvolin.Act: what the window,
// the list, the tray, the Scroll-Lock LED and the PC speaker do, the extra display's size and
// looks, de-muting of the music, and the timed reject ("be back soon").
struct RingSettings {
    // While the window is iconic: 0 let the icon flash, 1 restore the window, 2 restore it and
    // return to the tray after the animation.
    std::int32_t IconCallMode = 2;
    // The window stays hidden until a call comes.
    std::int32_t Invisible = 0;
    std::int32_t ColourAction = 1;
    std::int32_t ListFlash = 0;
    std::int32_t ScrollLockFlash = 0;
    std::int32_t AllWindowsFlash = 0;
    // Length of the ringing animation in ticks of 150 ms.
    std::int32_t AnimationTicks = 24;
    // 0 no extra display; 1 large, 2 medium, 3 small.
    std::int32_t ExtraDisplaySize = 0;
    std::uint32_t RingFlags = 0;

    // 0 by hand (F11); 1 to 12 ask after a delay; 101 to 112 automatically after a delay.
    std::int32_t DemuteMode = 0;

    // The timed reject: the called number (a trailing '*' allowed), the period in minutes and the
    // announcement it may play. Not running while the number is empty.
    std::string TempRejectNumber;
    std::int32_t TempRejectMinutes = 0;
    std::string TempRejectFile;

    // The extra display: 0 standard background, 1 own colour, 2 bitmap.
    std::int32_t ExtraBackground = 0;
    std::uint32_t ExtraBackColour = StandardColour;
    std::uint32_t ExtraTextColour = StandardColour;
    std::string ExtraBitmap;
    callerdata::LogFont ExtraFont;

    static constexpr std::uint32_t StandardColour = 0x80000000;
    static constexpr std::size_t MaxTempRejectNumber = 12;
    static constexpr std::size_t MaxTempRejectFile = 196;
    static constexpr std::size_t MaxExtraBitmap = 259;

    // Bits of RingFlags.
    static constexpr std::uint32_t ContinueWhileRinging = 0x0001;
    static constexpr std::uint32_t BeepMask = 0x003C;
    static constexpr std::uint32_t EndScreenSaver = 0x0040;
    static constexpr std::uint32_t SilentWithoutNumber = 0x0080;
    static constexpr std::uint32_t MuteCd = 0x0100;
    static constexpr std::uint32_t NoActionErrors = 0x0400;
    static constexpr std::uint32_t TimedRejectFile = 0x2000;
    // The extra display's window: always on top, without buttons, without caption, and shown
    // only while the animation runs. They travel with the other bits of the first line.
    static constexpr std::uint32_t ExtraAlwaysOnTop = 0x0200;
    static constexpr std::uint32_t ExtraNoButtons = 0x0800;
    static constexpr std::uint32_t ExtraNoCaption = 0x1000;
    static constexpr std::uint32_t ExtraOnlyDuringAnimation = 0x4000;

    bool operator==(const RingSettings&) const = default;
};

} // namespace actions

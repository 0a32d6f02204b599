#pragma once

#include "platform/desktoptypes.h"

#include <cstdint>

namespace mainwindow {

// The ringing of the current call as the main window's timer follows it. Announcing a call
// sets it up (ringing on, the animation's tick count, beeps, the LED flasher); the timer counts
// it down and ResKlingel ends the ringing.
struct RingState {
    // The ringing state: a call was announced and has not been ended by ResKlingel.
    bool ringing = false;
    // Ticks of the ringing animation still to run; 0 when none runs.
    int RingCounter = 0;
    // System beeps still to sound, one per tick.
    int beepCount = 0;
    // F12 or Ctrl+F12 has posted the reject for this call already.
    bool keyRejectFired = false;
    // The Scroll-Lock LED flashes every third tick.
    bool ledFlasher = false;
    // The window was restored from the tray for this call and goes back there afterwards.
    bool raisedForCall = false;
    // The window that was active before the call, activated again after the animation.
    platform::WindowId rememberedWindow = 0;
    // The caption pane's colour cycles while the animation runs.
    bool colourAction = false;
    // The other programs' windows were collected for flashing them.
    bool windowsCollected = false;
};

// The ring-signalling choices that the action list keeps (its file Tarvolin.Act), with their
// defaults; the action list replaces them when it is loaded.
struct RingOptions {
    // While the window is iconic: 0 let the icon flash, 1 restore the window, 2 restore it and
    // return to the tray after the animation.
    int32_t IconCallMode = 2;
    int32_t ColourAction = 1;
    int32_t ListFlash = 0;
    int32_t ScrollLockFlash = 0;
    int32_t AllWindowsFlash = 0;
    // Length of the ringing animation in ticks of 150 ms.
    int32_t AnimationTicks = 24;
    // 0x0001: the animation continues as long as the call rings.
    uint32_t RingFlags = 0;

    static constexpr uint32_t ContinueWhileRinging = 0x0001;
};

} // namespace mainwindow

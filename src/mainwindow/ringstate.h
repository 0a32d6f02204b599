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

} // namespace mainwindow

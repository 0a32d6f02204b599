#pragma once

#include <cstdint>
#include <functional>

namespace capi {

// The wake-up message of the CAPI signal: window message 9776 with these two parameters. The
// main window answers exactly this triple by fetching and dispatching CAPI messages.
struct SignalMessage {
    static constexpr unsigned kMessage = 0x2630;
    static constexpr uintptr_t kWParam = 7788;
    static constexpr intptr_t kLParam = 112233;
};

// How the signal reaches the windows: a broadcast of (message, wParam, lParam) to every
// top-level window of the program. The main window installs its queued post here; until
// then the signal goes nowhere. The broadcast may be called from a driver thread, so what is
// installed must only post, never dispatch.
using SignalBroadcast = std::function<void(unsigned message, uintptr_t wParam, intptr_t lParam)>;
void setSignalBroadcast(SignalBroadcast broadcast);

} // namespace capi

// The CAPI signal entry of the program, for a driver that calls an application's exported
// signal function: it broadcasts the SignalMessage and returns 1. The executable exports it.
extern "C" __attribute__((visibility("default"))) int CAPISignalFunc();

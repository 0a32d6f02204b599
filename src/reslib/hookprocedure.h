#pragma once

#include <cstdint>

namespace reslib {

class CommandPoster;
class DesktopProperties;
class KeyState;

// The hook code of a key event to act on (HC_ACTION of the Windows keyboard hook).
inline constexpr int kHookAction = 0;
// The commands the hook posts: restore the muted volumes (F11) and minimise (Escape).
inline constexpr uint32_t kDemuteCommand = 971;
inline constexpr uint32_t kMinimiseCommand = 972;

// The keyboard hook procedure: on every key event, while F11 is down it posts command 971,
// otherwise while Escape is down command 972, to the window named in the desktop property
// TARVL32. It asks the key state, not the event, so every event during the hold (the press,
// each auto-repeat, the release, other keys) posts again. It reads its target from the
// desktop properties only, never from state of its own, so that it works alike in every
// process that runs it.
class HookProcedure {
public:
    HookProcedure(const KeyState& keys, DesktopProperties& properties, CommandPoster& poster);

    // Returns what the next hook in the chain returns. An X Record client only observes the
    // events, which reach their applications whatever it does, so there is no chain to call
    // and the result is always 0.
    int32_t run(int code);

private:
    const KeyState& m_keys;
    DesktopProperties& m_properties;
    CommandPoster& m_poster;
};

} // namespace reslib

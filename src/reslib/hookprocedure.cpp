/*
 * Turns a key event into a command for the window named in TARVL32, deciding by the keys held down
 * at that moment.
 */
#include "reslib/hookprocedure.h"

#include "reslib/commandposter.h"
#include "reslib/desktopproperties.h"
#include "reslib/keystate.h"

namespace reslib {

HookProcedure::HookProcedure(const KeyState& keys, DesktopProperties& properties, CommandPoster& poster)
    : m_keys(keys)
    , m_properties(properties)
    , m_poster(poster)
{
}

int32_t HookProcedure::run(int code)
{
    if (code != kHookAction)
        return 0;

    uint32_t command = 0;
    // When F11 and Escape are both down, F11 wins and only command 971 goes out.
    if (m_keys.isDown(HookKey::F11))
        command = kDemuteCommand;
    else if (m_keys.isDown(HookKey::Escape))
        command = kMinimiseCommand;
    if (command == 0)
        return 0;

    const auto window = m_properties.get(kHookWindowProperty);
    // An unset property or window 0 posts nothing, and a failed post is ignored: the result is 0
    // either way.
    if (window && *window != 0)
        m_poster.post(*window, command, 0);
    return 0;
}

} // namespace reslib

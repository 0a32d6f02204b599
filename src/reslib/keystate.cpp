/*
 * Keeps two 256-slot tables indexed by keycode: which HookKey each keycode stands for, and whether
 * it is down. Every uint8_t is a valid index, so no range check is needed. Relaxed ordering
 * suffices because each slot is read on its own.
 */
#include "reslib/keystate.h"

namespace reslib {

void KeyState::setKey(uint8_t keycode, HookKey key)
{
    m_keys[keycode].store(key, std::memory_order_relaxed);
}

void KeyState::reset()
{
    for (auto& key : m_keys)
        key.store(HookKey::None, std::memory_order_relaxed);
    for (auto& down : m_down)
        down.store(false, std::memory_order_relaxed);
}

void KeyState::press(uint8_t keycode)
{
    m_down[keycode].store(true, std::memory_order_relaxed);
}

void KeyState::release(uint8_t keycode)
{
    m_down[keycode].store(false, std::memory_order_relaxed);
}

bool KeyState::isDown(uint8_t keycode) const
{
    return m_down[keycode].load(std::memory_order_relaxed);
}

bool KeyState::isDown(HookKey key) const
{
    if (key == HookKey::None)
        return false;
    // A linear scan over all 256 keycodes. Unassigned slots hold None and never match, and None
    // was rejected above.
    for (std::size_t keycode = 0; keycode < m_keys.size(); ++keycode) {
        if (m_keys[keycode].load(std::memory_order_relaxed) == key
            && m_down[keycode].load(std::memory_order_relaxed))
            return true;
    }
    return false;
}

} // namespace reslib

#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace reslib {

// The keys the keyboard hook reacts to.
enum class HookKey : uint8_t { None, F11, Escape };

// Which keys are down, followed from the stream of key events the hook sees. X11 keycodes
// are 8-bit; several keycodes may stand for the same key (a keyboard mapping can put F11 on
// more than one key), so the hook asks by key, not by keycode. Written by the thread that
// receives the events, read by the hook procedure; every slot is atomic.
class KeyState {
public:
    void setKey(uint8_t keycode, HookKey key);
    // Forgets the key assignment and every pressed key.
    void reset();

    void press(uint8_t keycode);
    void release(uint8_t keycode);
    bool isDown(uint8_t keycode) const;
    bool isDown(HookKey key) const;

private:
    std::array<std::atomic<HookKey>, 256> m_keys {};
    std::array<std::atomic<bool>, 256> m_down {};
};

} // namespace reslib

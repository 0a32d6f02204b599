/*
 * Turns key-and-modifier bindings into passive key grabs on the root window. Each binding is
 * grabbed once for every combination of Caps, Num and Scroll Lock, so it works whatever lock state
 * is active. Bindings live in m_bindings, where a keycode of 0 means not grabbed. dispatch drains
 * the connection's events: it regrabs everything when the keyboard map changes, and matches each
 * KeyPress by key code and modifiers, with the lock bits removed, to call the handler with the
 * binding's identifier.
 */
#include "platform/linux/x11globalhotkey.h"

#include "platform/linux/x11connection.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <span>

namespace platform {

namespace {

// Only Control, Shift and Alt are translated, and Alt is taken to be Mod1.
unsigned maskOf(Modifiers modifiers)
{
    unsigned mask = 0;
    if (has(modifiers, Modifiers::Control))
        mask |= ControlMask;
    if (has(modifiers, Modifiers::Shift))
        mask |= ShiftMask;
    if (has(modifiers, Modifiers::Alt))
        mask |= Mod1Mask;
    return mask;
}

// The modifier bit that a key with `keysym` sets on the current map; 0 when it sets none.
unsigned modifierBitOf(Display* display, const XModifierKeymap& map, KeySym keysym)
{
    KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0 || map.max_keypermod <= 0)
        return 0;
    const auto perModifier = static_cast<size_t>(map.max_keypermod);
    // modifiermap has 8 rows (Shift, Lock, Control, Mod1–Mod5) of max_keypermod key codes each;
    // row i gives bit 1<<i, so Num Lock in row 4 yields Mod2Mask.
    std::span<const KeyCode> codes(map.modifiermap, 8 * perModifier);
    for (size_t modifier = 0; modifier < 8; ++modifier) {
        for (KeyCode entry : codes.subspan(modifier * perModifier, perModifier)) {
            if (entry == code)
                return 1U << modifier;
        }
    }
    return 0;
}

// Every combination of the lock modifiers that the binding's own modifiers leave free.
std::vector<unsigned> lockVariants(unsigned ownMask, unsigned numLock, unsigned scrollLock)
{
    std::vector<unsigned> locks;
    // Zero bits, bits the binding uses itself and duplicates are skipped.
    for (unsigned lock : { static_cast<unsigned>(LockMask), numLock, scrollLock }) {
        bool known = false;
        for (unsigned other : locks)
            known = known || other == lock;
        if (lock != 0 && (lock & ownMask) == 0 && !known)
            locks.push_back(lock);
    }
    std::vector<unsigned> variants;
    // Every subset, including the empty one: with Caps and Num (Mod2) known and Scroll Lock
    // absent, this gives 0, Lock, Mod2 and Lock|Mod2.
    for (unsigned subset = 0; subset < (1U << locks.size()); ++subset) {
        unsigned mask = 0;
        for (size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1U << i))
                mask |= locks[i];
        }
        variants.push_back(mask);
    }
    return variants;
}

// Used to keep only modifier bits from a key event's state, dropping pointer-button bits.
constexpr unsigned AllModifierBits
    = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

} // namespace

X11GlobalHotKey::X11GlobalHotKey(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
{
    // Without a connection nothing is grabbed, and registering always fails.
    if (m_connection)
        findLockMasks();
}

X11GlobalHotKey::~X11GlobalHotKey()
{
    if (!m_connection)
        return;
    for (const Binding& binding : m_bindings)
        ungrab(binding);
    // The ungrab requests are only queued; the flush sends them now, since the shared connection
    // may outlive this object.
    XFlush(m_connection->display());
}

void X11GlobalHotKey::findLockMasks()
{
    m_numLockMask = 0;
    m_scrollLockMask = 0;
    XModifierKeymap* map = XGetModifierMapping(m_connection->display());
    if (!map)
        return;
    m_numLockMask = modifierBitOf(m_connection->display(), *map, XK_Num_Lock);
    m_scrollLockMask = modifierBitOf(m_connection->display(), *map, XK_Scroll_Lock);
    XFreeModifiermap(map);
}

bool X11GlobalHotKey::grab(Binding& binding)
{
    // The key code is looked up again against the current map on every grab.
    binding.keycode = m_connection->keycode(binding.key);
    if (binding.keycode == 0)
        return false;
    Display* display = m_connection->display();
    X11Connection::ErrorTrap trap(*m_connection);
    for (unsigned locks : lockVariants(binding.modifierMask, m_numLockMask, m_scrollLockMask)) {
        XGrabKey(display, static_cast<int>(binding.keycode), binding.modifierMask | locks,
            m_connection->rootWindow(), False, GrabModeAsync, GrabModeAsync);
    }
    // BadAccess: another client has grabbed one of the combinations. The binding would work
    // only in some lock states, so none of it is kept.
    if (trap.sync() != 0) {
        // Every variant is released, including those that were granted.
        ungrab(binding);
        // Keycode 0 marks the binding as not grabbed, so ungrab and keyboardMapChanged skip it.
        binding.keycode = 0;
        // The ungrabs are sent and completed while the trap is still set.
        trap.sync();
        return false;
    }
    return true;
}

void X11GlobalHotKey::ungrab(const Binding& binding)
{
    if (binding.keycode == 0)
        return;
    for (unsigned locks : lockVariants(binding.modifierMask, m_numLockMask, m_scrollLockMask)) {
        XUngrabKey(m_connection->display(), static_cast<int>(binding.keycode), binding.modifierMask | locks,
            m_connection->rootWindow());
    }
}

bool X11GlobalHotKey::registerHotKey(int identifier, Modifiers modifiers, Key key)
{
    if (!m_connection)
        return false;
    // Registering an identifier again replaces its binding; if the new grab fails, the old binding
    // is gone as well.
    unregisterHotKey(identifier);
    Binding binding { identifier, modifiers, key, 0, maskOf(modifiers) };
    if (!grab(binding))
        return false;
    m_bindings.push_back(binding);
    return true;
}

bool X11GlobalHotKey::unregisterHotKey(int identifier)
{
    if (!m_connection)
        return false;
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it) {
        if (it->identifier == identifier) {
            ungrab(*it);
            m_bindings.erase(it);
            // Sends the ungrab now instead of waiting for the next request.
            XFlush(m_connection->display());
            return true;
        }
    }
    return false;
}

int X11GlobalHotKey::fileDescriptor() const
{
    return m_connection ? m_connection->fileDescriptor() : -1;
}

void X11GlobalHotKey::keyboardMapChanged()
{
    // The grabs were made with the old key codes and lock masks; release everything of ours
    // on those key codes and grab anew. A binding whose key no longer exists stays registered
    // and comes back with a later map that has the key again.
    Display* display = m_connection->display();
    for (const Binding& binding : m_bindings) {
        if (binding.keycode != 0)
            XUngrabKey(display, static_cast<int>(binding.keycode), AnyModifier, m_connection->rootWindow());
    }
    // Lock masks must be refreshed before regrabbing, since grab builds its variants from them.
    findLockMasks();
    for (Binding& binding : m_bindings)
        grab(binding);
}

void X11GlobalHotKey::dispatch()
{
    if (!m_connection)
        return;
    Display* display = m_connection->display();
    // All queued events are handled, since events Xlib has already read from the socket will not
    // make the descriptor readable again.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            // Updates Xlib's keysym cache, so the following XKeysymToKeycode calls see the new
            // map.
            XRefreshKeyboardMapping(&event.xmapping);
            if (event.xmapping.request == MappingKeyboard || event.xmapping.request == MappingModifier)
                keyboardMapChanged();
            continue;
        }
        if (event.type != KeyPress)
            continue;
        const unsigned locks = LockMask | m_numLockMask | m_scrollLockMask;
        // Ctrl+F12 pressed with Caps and Num Lock on has state Control|Lock|Mod2, which reduces to
        // ControlMask; Ctrl+Shift would not match a Ctrl binding.
        const unsigned held = event.xkey.state & AllModifierBits & ~locks;
        int identifier = 0;
        bool found = false;
        for (const Binding& binding : m_bindings) {
            // The match must be exact, and the first matching binding wins.
            if (binding.keycode == event.xkey.keycode && binding.modifierMask == held) {
                identifier = binding.identifier;
                found = true;
                break;
            }
        }
        // The handler may register or release hot keys, so it runs outside the search.
        if (found && m_handler)
            m_handler(identifier);
    }
}

} // namespace platform

#include "platform/linux/x11keyboardled.h"

#include "platform/linux/x11connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace platform {

X11KeyboardLed::X11KeyboardLed(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
{
    if (!m_connection)
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_hasXTest = XTestQueryExtension(m_connection->display(), &eventBase, &errorBase, &major, &minor);
    int opcode = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    m_hasXkb = XkbQueryExtension(m_connection->display(), &opcode, &eventBase, &errorBase, &major, &minor);
}

X11KeyboardLed::~X11KeyboardLed() = default;

bool X11KeyboardLed::toggleScrollLock()
{
    if (!m_connection || !m_hasXTest)
        return false;
    unsigned code = m_connection->keycode(Key::ScrollLock);
    if (code == 0)
        return false;
    Display* display = m_connection->display();
    const std::optional<bool> before = scrollLockLit();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (!before) {
        XFlush(display);
        return true;
    }
    // The key lights the LED only where the keyboard map makes Scroll Lock a locking
    // modifier, which the usual maps do not. Where the press left the LED as it was, the
    // indicator is switched directly, so that the LED flashes either way. The question goes
    // to the server after the key events and is therefore answered after they took effect.
    const std::optional<bool> after = scrollLockLit();
    if (after == before) {
        Atom indicator = m_connection->atom("Scroll Lock", X11Connection::AtomLookup::Existing);
        XkbSetNamedIndicator(display, indicator, True, *before ? False : True, False, nullptr);
    }
    XFlush(display);
    return true;
}

std::optional<bool> X11KeyboardLed::scrollLockLit() const
{
    if (!m_connection || !m_hasXkb)
        return std::nullopt;
    Atom indicator = m_connection->atom("Scroll Lock", X11Connection::AtomLookup::Existing);
    if (indicator == None)
        return std::nullopt;
    Bool on = False;
    if (!XkbGetNamedIndicator(m_connection->display(), indicator, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on != False;
}

} // namespace platform

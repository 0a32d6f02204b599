#include "platform/linux/x11connection.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cassert>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct TrapState {
    Display* display;
    bool active;
    unsigned long firstSerial; // errors of earlier requests belong to nobody
    int error;
};

// Xlib has one error handler for the whole process, so the state of every connection
// of ours is found here by its display. The mutex matters only because other threads
// may use displays of their own and thus run the handler too.
std::mutex registryMutex;
std::vector<TrapState> registry;
XErrorHandler previousHandler = nullptr;

int recordError(Display* display, XErrorEvent* event)
{
    {
        std::lock_guard lock(registryMutex);
        auto it = std::find_if(registry.begin(), registry.end(),
            [display](const TrapState& state) { return state.display == display; });
        if (it != registry.end()) {
            if (it->active && event->serial >= it->firstSerial && it->error == 0)
                it->error = event->error_code;
            return 0;
        }
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

TrapState* stateOf(Display* display)
{
    auto it = std::find_if(registry.begin(), registry.end(),
        [display](const TrapState& state) { return state.display == display; });
    return it == registry.end() ? nullptr : &*it;
}

KeySym keysymOf(Key key)
{
    switch (key) {
    case Key::F11:
        return XK_F11;
    case Key::F12:
        return XK_F12;
    case Key::Escape:
        return XK_Escape;
    case Key::ScrollLock:
        return XK_Scroll_Lock;
    }
    return NoSymbol;
}

} // namespace

std::shared_ptr<X11Connection> X11Connection::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = XSetErrorHandler(recordError); });
    {
        std::lock_guard lock(registryMutex);
        registry.push_back({ display, false, 0, 0 });
    }
    return std::shared_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display)
    : m_display(display)
    , m_root(DefaultRootWindow(display))
{
}

X11Connection::~X11Connection()
{
    XCloseDisplay(m_display);
    std::lock_guard lock(registryMutex);
    std::erase_if(registry, [this](const TrapState& state) { return state.display == m_display; });
}

int X11Connection::fileDescriptor() const
{
    return ConnectionNumber(m_display);
}

unsigned long X11Connection::atom(std::string_view name, AtomLookup lookup)
{
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return None;
    if (auto it = m_atoms.find(name); it != m_atoms.end())
        return it->second;
    std::string key(name);
    Atom atom = XInternAtom(m_display, key.c_str(), lookup == AtomLookup::Existing ? True : False);
    // Atoms live as long as the server, so a found one can be remembered; a missing one may
    // be created by another client at any time and is asked again.
    if (atom != None)
        m_atoms.emplace(std::move(key), atom);
    return atom;
}

unsigned X11Connection::keycode(Key key) const
{
    return XKeysymToKeycode(m_display, keysymOf(key));
}

X11Connection::ErrorTrap::ErrorTrap(X11Connection& connection)
    : m_connection(connection)
{
    std::lock_guard lock(registryMutex);
    TrapState* state = stateOf(connection.m_display);
    assert(state && !state->active);
    state->active = true;
    state->firstSerial = NextRequest(connection.m_display);
    state->error = 0;
}

X11Connection::ErrorTrap::~ErrorTrap()
{
    std::lock_guard lock(registryMutex);
    if (TrapState* state = stateOf(m_connection.m_display))
        state->active = false;
}

int X11Connection::ErrorTrap::sync()
{
    XSync(m_connection.m_display, False);
    std::lock_guard lock(registryMutex);
    TrapState* state = stateOf(m_connection.m_display);
    return state ? state->error : 0;
}

} // namespace platform

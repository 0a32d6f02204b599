#pragma once

#include "platform/globalhotkey.h"

#include <memory>
#include <vector>

namespace platform {

class X11Connection;

// Global hot keys as passive key grabs on the root window (XGrabKey). A grab matches the
// modifier state exactly, so each binding is grabbed once for every combination of the lock
// modifiers (Caps Lock, Num Lock and, where the keyboard map makes it one, Scroll Lock):
// the hot key must work whatever their state, and Scroll Lock in particular is toggled by
// the program itself while a call rings. When the keyboard map changes, the grabs are made
// again for the new key codes.
//
// The connection must be this object's own: dispatch() consumes every event that arrives
// on it. Without a connection nothing can be registered and fileDescriptor() is -1.
// Main thread only.
class X11GlobalHotKey final : public GlobalHotKey {
public:
    explicit X11GlobalHotKey(std::shared_ptr<X11Connection> connection);
    ~X11GlobalHotKey() override;

    void setHandler(Handler handler) override { m_handler = std::move(handler); }
    bool registerHotKey(int identifier, Modifiers modifiers, Key key) override;
    bool unregisterHotKey(int identifier) override;
    int fileDescriptor() const override;
    void dispatch() override;

private:
    struct Binding {
        int identifier;
        Modifiers modifiers;
        Key key;
        unsigned keycode; // 0 while no key produces it
        unsigned modifierMask;
    };

    void findLockMasks();
    bool grab(Binding& binding);
    void ungrab(const Binding& binding);
    void keyboardMapChanged();

    std::shared_ptr<X11Connection> m_connection;
    Handler m_handler;
    std::vector<Binding> m_bindings;
    unsigned m_numLockMask = 0;
    unsigned m_scrollLockMask = 0;
};

} // namespace platform

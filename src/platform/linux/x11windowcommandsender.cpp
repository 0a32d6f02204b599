#include "platform/linux/x11windowcommandsender.h"

#include "platform/linux/x11connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <span>

namespace platform {

namespace {

// A window manager puts each client into a frame, sometimes into a frame within a frame;
// two levels below the root's children reach the clients of every common manager.
constexpr int FrameDepth = 2;
// An upper bound on the windows looked at, so that a pathological tree costs bounded time.
constexpr int WindowBudget = 4096;

} // namespace

X11WindowCommandSender::X11WindowCommandSender(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
{
}

X11WindowCommandSender::~X11WindowCommandSender() = default;

bool X11WindowCommandSender::hasTitle(unsigned long window, std::string_view title) const
{
    const Atom names[] = {
        XA_WM_NAME,
        m_connection->atom("_NET_WM_NAME", X11Connection::AtomLookup::Existing),
    };
    // Ask for one 32-bit unit more than the title needs: a longer title then shows up as
    // remaining bytes and is no match, however long it is.
    const auto units = static_cast<long>(title.size() / 4 + 1);
    for (Atom name : names) {
        if (name == None)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long bytesAfter = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_connection->display(), window, name, 0, units, False, AnyPropertyType, &type,
                &format, &count, &bytesAfter, &data)
            != Success)
            continue;
        bool match = false;
        if (data && type != None && format == 8 && bytesAfter == 0 && count == title.size()) {
            std::span<const unsigned char> text(data, count);
            match = std::equal(text.begin(), text.end(), title.begin(), title.end(),
                [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
        }
        if (data)
            XFree(data);
        if (match)
            return true;
    }
    return false;
}

bool X11WindowCommandSender::isClient(unsigned long window) const
{
    Atom wmState = m_connection->atom("WM_STATE", X11Connection::AtomLookup::Existing);
    if (wmState == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(m_connection->display(), window, wmState, 0, 0, False, AnyPropertyType,
        &type, &format, &count, &bytesAfter, &data);
    if (data)
        XFree(data);
    return status == Success && type != None;
}

std::optional<WindowId> X11WindowCommandSender::search(
    unsigned long parent, std::string_view title, int depth, int& budget) const
{
    Window root = None;
    Window parentOfParent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window may vanish while we look; its error is swallowed and it is skipped.
    if (!XQueryTree(m_connection->display(), parent, &root, &parentOfParent, &children, &count))
        return std::nullopt;
    std::optional<WindowId> found;
    if (children) {
        std::span<const Window> list(children, count);
        // Children come in stacking order, bottom first; the topmost match wins.
        for (auto it = list.rbegin(); it != list.rend() && !found && budget > 0; ++it) {
            --budget;
            if (hasTitle(*it, title))
                found = static_cast<WindowId>(*it);
            else if (depth > 0 && !isClient(*it))
                found = search(*it, title, depth - 1, budget);
        }
        XFree(children);
    }
    return found;
}

std::optional<WindowId> X11WindowCommandSender::findWindow(std::string_view title) const
{
    if (!m_connection || title.empty())
        return std::nullopt;
    int budget = WindowBudget;
    return search(m_connection->rootWindow(), title, FrameDepth, budget);
}

bool X11WindowCommandSender::send(WindowId window, uint32_t command, uint32_t lParam)
{
    if (!m_connection || window == 0)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_connection->atom(WindowCommandAtom, X11Connection::AtomLookup::Create);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(command);
    event.xclient.data.l[1] = static_cast<long>(lParam);
    X11Connection::ErrorTrap trap(*m_connection);
    Status sent = XSendEvent(m_connection->display(), window, False, NoEventMask, &event);
    return trap.sync() == 0 && sent != 0;
}

} // namespace platform

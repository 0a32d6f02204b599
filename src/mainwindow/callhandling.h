#pragma once

#include <cstdint>
#include <optional>

namespace mainwindow {

// The main window's call side as the window reaches it: the call list file, the list lines and
// their colours, the extra display's ticks and the note library's start. CallCore is the one the
// program has; the window without one lists nothing.
class CallHandling {
public:
    virtual ~CallHandling() = default;

    // The call list file: loaded at start-up, written at shutdown and at the end of a session.
    virtual void loadCallList() = 0;
    virtual void saveCallList() = 0;
    // The list box filled anew from the calls (command 7799).
    virtual void rebuildList() = 0;
    // The user chose another line.
    virtual void listSelectionChanged() = 0;
    // The right mouse button on the list.
    virtual void listRightClick() = 0;
    // The colour a line is drawn in; none for the standard colour.
    virtual std::optional<std::uint32_t> lineColour(int line) const = 0;
    // The extra caller display on every tick of the ringing animation; `ended` on the last one.
    virtual void extraDisplayTick(bool ended) = 0;
    // Enables the note library when the monitor starts: none when the program has no note
    // library (nothing to say then), else whether it took its callbacks.
    virtual std::optional<bool> startNotes() = 0;
};

// The window without a call side.
class NoCallHandling final : public CallHandling {
public:
    void loadCallList() override { }
    void saveCallList() override { }
    void rebuildList() override { }
    void listSelectionChanged() override { }
    void listRightClick() override { }
    std::optional<std::uint32_t> lineColour(int) const override { return std::nullopt; }
    void extraDisplayTick(bool) override { }
    std::optional<bool> startNotes() override { return std::nullopt; }
};

} // namespace mainwindow

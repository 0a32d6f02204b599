#pragma once

#include <string>

namespace capi {

// The window of the line check as the check sees it: one progress line per link, a result
// text per line, a button, and the main window that is disabled meanwhile. The Qt window
// realises it; tests drive the check with a fake.
class LineCheckView {
public:
    virtual ~LineCheckView() = default;

    // Shows the window with `lines` empty progress lines; false when it cannot be shown.
    virtual bool open(int lines) = 0;
    virtual void setMainWindowEnabled(bool enabled) = 0;
    // Extends the progress line `line` (0-based) by one mark.
    virtual void addProgressMark(int line) = 0;
    // Shows the result text of line `line`.
    virtual void showResult(int line, const std::string& text) = 0;
    virtual void setButtonText(const std::string& text) = 0;
    // Processes pending window messages; the user may close the window meanwhile.
    virtual void pumpMessages() = 0;
    virtual bool closed() const = 0;
    // Removes the window.
    virtual void close() = 0;
};

} // namespace capi

#pragma once

#include "capi/linecheckview.h"
#include "dialogs/dialogprocedure.h"

#include <memory>

namespace platform {
class EventLoop;
}

namespace mainwindow {

class MainWindowView;

// The window of the line check after a CAPI reset: dialog 800 "ISDN-channel-check after
// Reset", with a progress line (controls 801 and 803) and a result (802 and 804) per B channel
// and the button 2, which first cancels the check and then, labelled "&Close", closes the
// window.
class LineCheckWindow final : public capi::LineCheckView, private dialogs::DialogProcedure {
public:
    static constexpr int TemplateId = 800;
    static constexpr int Button = dialogs::DialogHost::Cancel;
    // A progress mark.
    static constexpr char Mark = '|';
    // Longer progress lines are not shown longer: the field has room for this many marks.
    static constexpr size_t MaxMarks = 40;

    LineCheckWindow(MainWindowView& view, platform::EventLoop& loop);
    ~LineCheckWindow() override;

    // capi::LineCheckView
    bool open(int lines) override;
    void setMainWindowEnabled(bool enabled) override;
    void addProgressMark(int line) override;
    void showResult(int line, const std::string& text) override;
    void setButtonText(const std::string& text) override;
    void pumpMessages() override;
    bool closed() const override { return m_closed; }
    void close() override;

    static int progressControl(int line) { return 801 + 2 * line; }
    static int resultControl(int line) { return 802 + 2 * line; }

private:
    // DialogProcedure
    void command(dialogs::DialogHost& host, int control, Notification notification) override;

    MainWindowView& m_view;
    platform::EventLoop& m_loop;
    std::unique_ptr<dialogs::DialogHost> m_host;
    int m_lines = 0;
    bool m_closed = false;
};

} // namespace mainwindow

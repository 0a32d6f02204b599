#pragma once

#include <string>

namespace dialout {

// What the dial-out needs of the main window: its status line, the dialling settings dialog
// and the monitor's CAPI link, which dials through the ISDN card.
class DialHost {
public:
    virtual ~DialHost() = default;

    // The status line's text field; empty clears it.
    virtual void setStatusText(const std::string& text) = 0;
    // Opens the dialling settings (command 169); true when the user confirmed them.
    virtual bool editDialSettings() = 0;
    // Has the monitor's link place an outgoing call to `number`; false when there is no
    // monitor or its link is busy with a call.
    virtual bool dialThroughCard(const std::string& number) = 0;
};

} // namespace dialout

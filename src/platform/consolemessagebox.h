#pragma once

#include "platform/messagebox.h"

namespace platform {

// The message box of a process without a window (tools, and the program before its window
// exists): writes the box to standard error and answers with the first button.
class ConsoleMessageBox final : public MessageBox {
public:
    MessageAnswer show(std::string_view text, std::string_view caption, MessageIcon icon,
        MessageButtons buttons) override;
};

} // namespace platform

/*
 * Writes the box to standard error as "[caption] text" and returns an answer chosen from the
 * button set.
 */
#include "platform/consolemessagebox.h"

#include <cstdio>

namespace platform {

MessageAnswer ConsoleMessageBox::show(std::string_view text, std::string_view caption, MessageIcon, MessageButtons buttons)
{
    // %.*s prints the views by length, since they need not end in a zero byte.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
        static_cast<int>(text.size()), text.data());
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    // This set answers No, its default button.
    case MessageButtons::YesNoDefaultNo:
        return MessageAnswer::No;
    case MessageButtons::RetryCancel:
        return MessageAnswer::Retry;
    }
    // Reached only for values outside the enumerators.
    return MessageAnswer::Ok;
}

} // namespace platform

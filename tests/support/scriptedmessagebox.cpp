/*
 * Records each message box it is asked to show, then answers from the queued script in order; once
 * the script is empty it picks a fixed answer from the box's buttons.
 */
#include "support/scriptedmessagebox.h"

namespace testsupport {

platform::MessageAnswer ScriptedMessageBox::show(std::string_view text, std::string_view caption,
    platform::MessageIcon icon, platform::MessageButtons buttons)
{
    // Recorded before answering, so a box is on record even when its answer comes from the script.
    m_shown.push_back({ std::string(text), std::string(caption), icon, buttons });
    if (!m_script.empty()) {
        auto answer = m_script.front();
        m_script.pop_front();
        return answer;
    }
    // Without a script: Ok for Ok and OkCancel, Yes for YesNo and YesNoCancel, No for
    // YesNoDefaultNo, Retry for RetryCancel.
    switch (buttons) {
    case platform::MessageButtons::Ok:
    case platform::MessageButtons::OkCancel:
        return platform::MessageAnswer::Ok;
    case platform::MessageButtons::YesNo:
    case platform::MessageButtons::YesNoCancel:
        return platform::MessageAnswer::Yes;
    case platform::MessageButtons::YesNoDefaultNo:
        return platform::MessageAnswer::No;
    case platform::MessageButtons::RetryCancel:
        return platform::MessageAnswer::Retry;
    }
    // Reached only for a button value outside the listed cases.
    return platform::MessageAnswer::Ok;
}

} // namespace testsupport

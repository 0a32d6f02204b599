#pragma once

#include "platform/messagebox.h"

#include <deque>
#include <string>
#include <vector>

namespace testsupport {

// Records every message box and answers from a script; with the script used up it
// answers with the first button of the box.
class ScriptedMessageBox final : public platform::MessageBox {
public:
    struct Shown {
        std::string text;
        std::string caption;
        platform::MessageIcon icon;
        platform::MessageButtons buttons;
    };

    platform::MessageAnswer show(std::string_view text, std::string_view caption, platform::MessageIcon icon,
        platform::MessageButtons buttons) override;

    void answerNext(platform::MessageAnswer answer) { m_script.push_back(answer); }
    const std::vector<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    std::deque<platform::MessageAnswer> m_script;
    std::vector<Shown> m_shown;
};

} // namespace testsupport

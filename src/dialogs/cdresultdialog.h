#pragma once

#include "dialogs/dialogprocedure.h"

#include <array>
#include <optional>
#include <string>

namespace dialogs {

// Dialog 590, the result window of a directory lookup: the name (150), the first name (151),
// three address lines (152 to 154) and the phone text (155) of the subscriber found. Button
// 284 copies the texts to the clipboard, button 931 stores the name in the caller directory
// and is then disabled. Without a subscriber the name control says so and both are disabled.
// The window is modeless; whoever opens it closes it after the display time.
class CdResultDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 590;
    static constexpr int FirstText = 150;
    static constexpr int CopyButton = 284;
    static constexpr int AssignButton = 931;
    // The clipboard takes at most this many characters of the texts.
    static constexpr std::size_t MaxClipboardText = 1023;

    class Actions {
    public:
        virtual ~Actions() = default;
        virtual void copyText(const std::string& text) = 0;
        // The name, the first name and the third line as the window shows them.
        virtual void assignName(
            const std::string& name, const std::string& firstName, const std::string& third)
            = 0;
    };

    using Texts = std::array<std::string, 6>;

    CdResultDialog(std::optional<Texts> texts, std::string notFoundText, Actions& actions)
        : m_texts(std::move(texts))
        , m_notFoundText(std::move(notFoundText))
        , m_actions(actions)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;

    // The texts of the six controls that are not empty, one a line, as the clipboard gets them.
    static std::string clipboardText(const DialogHost& host);

private:
    std::optional<Texts> m_texts;
    std::string m_notFoundText;
    Actions& m_actions;
};

} // namespace dialogs

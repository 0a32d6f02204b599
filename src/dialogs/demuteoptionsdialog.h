#pragma once

#include "dialogs/dialogprocedure.h"

#include <cstdint>

namespace dialogs {

// Dialog 503 "De-Mute-Options": the music muted for a call comes back by hand with F11 (531),
// after a question once the delay (534) is over (532), or by itself after the delay (533). The
// mode is 0, 1 to 12 or 101 to 112, the number being the delay's entry: 1 to 10 minutes, then 20
// and 30 minutes.
class DemuteOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 503;
    static constexpr int ByHand = 531;
    static constexpr int AskAfterDelay = 532;
    static constexpr int AutomaticAfterDelay = 533;
    static constexpr int DelayList = 534;
    static constexpr std::int32_t DelayCount = 12;
    static constexpr std::int32_t AutomaticBase = 100;

    explicit DemuteOptionsDialog(std::int32_t mode)
        : m_mode(mode)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    std::int32_t mode() const { return m_mode; }

private:
    std::int32_t m_mode;
};

} // namespace dialogs

#pragma once

#include "dialogs/dialogprocedure.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dialogs {

// Dialog 350 "Be back soon..." (command 457): the called number 351 whose calls are rejected
// (its last digits, a '*' allowed at the end, at most 12 characters), the minutes 352 (2, 4, 6,
// 8, 10, 20, 30 or 60 from the list, or a number typed), and the choice between the busy tone
// 353 and playing the message 354 from the file 355. Button 1 ("Activate") confirms.
class TimedRejectDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 350;
    static constexpr int NumberEdit = 351;
    static constexpr int MinutesList = 352;
    static constexpr int BusyToneButton = 353;
    static constexpr int MessageButton = 354;
    static constexpr int FileEdit = 355;
    static constexpr int SearchButton = 356;
    static constexpr int OfferedMinutes[] = { 2, 4, 6, 8, 10, 20, 30, 60 };
    static constexpr std::size_t MaxNumberLength = 12;
    static constexpr std::size_t MaxFileLength = 196;

    struct Choice {
        std::string number;
        std::int32_t minutes = 0;
        bool playMessage = false;
        std::string file;
    };

    explicit TimedRejectDialog(Choice current)
        : m_choice(std::move(current))
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const Choice& choice() const { return m_choice; }

private:
    Choice m_choice;
};

} // namespace dialogs

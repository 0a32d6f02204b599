#pragma once

#include "dialogs/dialogprocedure.h"

#include <string>
#include <vector>

namespace dialogs {

// The selection window of a directory lookup that found several subscribers: one line each in
// the list 170 (name and phone text in columns, so the list uses a fixed-pitch font), the first
// selected. Buttons 284 and 931 copy or store the selected subscriber as the result window
// does for its one.
class CdSelectionDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 592;
    static constexpr int List = 170;
    static constexpr int CopyButton = 284;
    static constexpr int AssignButton = 931;

    class Actions {
    public:
        virtual ~Actions() = default;
        virtual void copyEntry(std::size_t index) = 0;
        virtual void assignEntry(std::size_t index) = 0;
    };

    CdSelectionDialog(std::vector<std::string> lines, Actions& actions)
        : m_lines(std::move(lines))
        , m_actions(actions)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;

private:
    std::vector<std::string> m_lines;
    Actions& m_actions;
};

} // namespace dialogs

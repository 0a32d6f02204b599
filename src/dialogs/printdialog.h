#pragma once

#include "dialogs/dialogprocedure.h"

namespace dialogs {

// Dialog 680, what to print (command 141): the whole call list (681), only the selected line
// (682, disabled without a selection) or the caller directory (683, disabled while it is empty).
class PrintDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 680;
    static constexpr int WholeList = 681;
    static constexpr int SelectedLine = 682;
    static constexpr int Directory = 683;

    enum class Choice { WholeList, SelectedLine, Directory };

    PrintDialog(bool hasSelection, bool hasDirectory)
        : m_hasSelection(hasSelection)
        , m_hasDirectory(hasDirectory)
    {
    }

    void init(DialogHost& host) override;
    bool accept(DialogHost& host) override;

    Choice choice() const { return m_choice; }

private:
    bool m_hasSelection;
    bool m_hasDirectory;
    Choice m_choice = Choice::WholeList;
};

} // namespace dialogs

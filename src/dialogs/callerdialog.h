#pragma once

#include "dialogs/dialogprocedure.h"

#include <cstddef>
#include <optional>
#include <string>

namespace dialogs {

// Dialog 300 "Associate caller-number to name", opened on a line of the call list: the caller's
// number (110) and name (120), the called number (628), the service (145) and the call
// statistics (629) for reading, the mark of a call rejected by command (924), the notes kept
// with the caller (682), "always send busy tone" (724) and a note to this one call (140). The
// buttons dial the number (754), look it up with the directory program (352) and configure the
// called own number (719); what they do is the caller's, through Actions.
class CallerDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 300;
    static constexpr int NumberEdit = 110;
    static constexpr int NameEdit = 120;
    static constexpr int CalledEdit = 628;
    static constexpr int ServiceEdit = 145;
    static constexpr int StatisticsEdit = 629;
    static constexpr int RejectedMark = 924;
    static constexpr int NotesEdit = 682;
    static constexpr int RejectBox = 724;
    static constexpr int CallNoteEdit = 140;
    static constexpr int DialButton = 754;
    static constexpr int QueryButton = 352;
    static constexpr int ConfigureButton = 719;

    static constexpr std::size_t MaxNumberLength = 21;
    static constexpr std::size_t MaxNameLength = 26;
    static constexpr std::size_t MaxNotesLength = 240;

    // What the dialog shows when it opens.
    struct Fields {
        std::string number;
        std::string name;
        std::string called;
        std::string service;
        std::string statistics;
        std::string rejectedMark;
        std::string notes;
        bool reject = false;
        // Another text for the query button (the product's name); none keeps the template's.
        std::optional<std::string> queryButton;
        // The name is a placeholder: it gets the focus with its text selected, ready to be typed over.
        bool focusName = false;
    };

    // What OK takes over.
    struct Choice {
        std::string number;
        std::string name;
        std::string notes;
        bool reject = false;
        std::string callNote;
    };

    class Actions {
    public:
        virtual ~Actions() = default;
        virtual void dial(const std::string& number) = 0;
        virtual void lookUp(const std::string& number) = 0;
        // Edits the called own number; its new text for field 628, none when nothing changed.
        virtual std::optional<std::string> configure() = 0;
    };

    CallerDialog(Fields fields, Actions& actions)
        : m_fields(std::move(fields))
        , m_actions(actions)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const Choice& choice() const { return m_choice; }

private:
    Fields m_fields;
    Actions& m_actions;
    Choice m_choice;
};

} // namespace dialogs

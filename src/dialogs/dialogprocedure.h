#pragma once

#include "dialogs/dialoghost.h"

namespace dialogs {

// The behaviour of one dialog, over the control ids of its template: it fills the controls,
// reacts to them and takes the values over when the dialog is confirmed. It knows nothing of the
// toolkit, so the same procedure runs in the program and against a test's fake host.
class DialogProcedure {
public:
    enum class Notification {
        Clicked, // a push button, check box or radio button
        SelectionChanged, // a list box or drop-down list
        DoubleClicked, // an item of a list box
        TextChanged, // an edit field
        FocusGained, // a list box shown through a ListSource got the keyboard focus
        FocusLost, // ... and lost it
    };

    // A key pressed in a list box shown through a ListSource: a character (Windows-1252), the
    // Backspace key or F3.
    struct ListKey {
        enum class Kind { Character, Backspace, F3 };
        Kind kind = Kind::Character;
        char character = 0;
    };

    virtual ~DialogProcedure() = default;

    // The controls are there and hold the template's texts.
    virtual void init(DialogHost&) { }

    // A control was used. The base ends the dialog with OK when accept() agrees, and with Cancel
    // for button 2 (which the window's close box and Escape also press).
    virtual void command(DialogHost& host, int control, Notification notification)
    {
        if (notification != Notification::Clicked)
            return;
        if (control == DialogHost::Ok && accept(host))
            host.end(DialogHost::Ok);
        else if (control == DialogHost::Cancel)
            host.end(DialogHost::Cancel);
    }

    // A key in a list box shown through a ListSource; the list's own handling of the key (moving
    // to the line whose text begins with it) is not wanted there.
    virtual void listKey(DialogHost&, int, ListKey) { }

    // OK was pressed: check and take over the values; false keeps the dialog open.
    virtual bool accept(DialogHost&) { return true; }
};

} // namespace dialogs

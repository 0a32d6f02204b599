#pragma once

#include "reslib/resourcetypes.h"

#include <string>

namespace dialogs {

// What a dialog procedure sees of its dialog: the controls of the template, addressed by their
// ids. The Qt layer realises a template as a window and serves this; tests serve it from a fake
// built from the same template. Texts are Windows-1252 bytes, as everywhere inside the program.
// A call naming an id that the template does not have does nothing (and reads as empty).
class DialogHost {
public:
    // The results of a dialog, as the buttons OK and Cancel carry them.
    static constexpr int Ok = 1;
    static constexpr int Cancel = 2;

    virtual ~DialogHost() = default;

    virtual const reslib::DialogTemplate& dialogTemplate() const = 0;

    virtual std::string text(int control) const = 0;
    virtual void setText(int control, const std::string& text) = 0;
    virtual bool checked(int control) const = 0;
    virtual void setChecked(int control, bool checked) = 0;
    virtual void setEnabled(int control, bool enabled) = 0;
    // Shows the control's text in the desktop's font of one width for every character, so that
    // columns made of blanks line up.
    virtual void setFixedPitch(int control) = 0;
    // Gives the control the keyboard focus, with its text selected so that typing replaces it.
    // A host without a keyboard has nothing to do.
    virtual void focus(int) { }

    // List boxes and drop-down lists.
    virtual void clearItems(int control) = 0;
    virtual void addItem(int control, const std::string& text) = 0;
    virtual int itemCount(int control) const = 0;
    // -1 when nothing is selected.
    virtual int selectedItem(int control) const = 0;
    virtual void selectItem(int control, int index) = 0;

    // Ends the dialog with `result`: a modal one returns it, a modeless one closes.
    virtual void end(int result) = 0;
};

} // namespace dialogs

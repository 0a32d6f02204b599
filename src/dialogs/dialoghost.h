#pragma once

#include "dialogs/listsource.h"
#include "reslib/resourcetypes.h"

#include <cstddef>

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

    // List boxes and drop-down lists.
    virtual void clearItems(int control) = 0;
    virtual void addItem(int control, const std::string& text) = 0;
    virtual int itemCount(int control) const = 0;
    // -1 when nothing is selected.
    virtual int selectedItem(int control) const = 0;
    virtual void selectItem(int control, int index) = 0;
    // Shows the lines of `source` in the list box, asking for them as they are drawn; called
    // again whenever the source's lines changed. The source outlives the dialog. A host that
    // cannot draw on demand copies the lines.
    virtual void setListSource(int control, const ListSource& source)
    {
        clearItems(control);
        for (int index = 0; index < source.lineCount(); ++index)
            addItem(control, source.line(index));
    }

    // Moves the keyboard focus to the control; the text of an edit field is selected, so that
    // what the user types next replaces it.
    virtual void setFocus(int) { }
    // An edit field takes at most `length` characters.
    virtual void setTextLimit(int, std::size_t) { }

    // Ends the dialog with `result`: a modal one returns it, a modeless one closes.
    virtual void end(int result) = 0;
};

} // namespace dialogs

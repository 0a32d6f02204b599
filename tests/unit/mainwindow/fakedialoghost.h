/*
 * Plays a dialog of the resource library without any window, so the tests can run dialog
 * procedures against it. The constructor turns every control of the template that has an id into
 * an entry of a map, keeping its kind, text and enabled state, and then lets the procedure
 * initialise the controls. The procedure reads and sets the controls through the DialogHost
 * methods. The test acts as the user through click, type, choose and the other user methods, which
 * change the state first and then notify the procedure. Ending the dialog only records the result,
 * so a script may go on after a refused OK and try again.
 */
#pragma once

#include "dialogs/dialoghost.h"
#include "dialogs/dialogprocedure.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace monitortest {

// A dialog built from a template of the resource library, without a window: the controls'
// states live in maps, and the test uses the controls as a user would (click, check, select).
class FakeDialogHost final : public dialogs::DialogHost {
public:
    // The host holds references to the template and the procedure, so both must outlive it.
    FakeDialogHost(const reslib::DialogTemplate& dialog, dialogs::DialogProcedure& procedure)
        : m_template(dialog)
        , m_procedure(procedure)
    {
        for (const reslib::ControlTemplate& control : reslib::controls(dialog)) {
            // Controls without an id cannot be addressed and are left out.
            if (control.id == reslib::kNoControlId)
                continue;
            // A second control with the same id would share this one state.
            Control& state = m_controls[control.id];
            state.kind = control.kind;
            state.text = control.text ? control.text : "";
            // A control starts enabled unless the template marks it Disabled.
            state.enabled = !(control.flags & reslib::controlflag::Disabled);
        }
        // Called after the map is complete, so init can fill and check any control.
        m_procedure.init(*this);
    }

    const reslib::DialogTemplate& dialogTemplate() const override { return m_template; }

    // Reading an id that is not in the dialog gives an empty text; setters for such ids do
    // nothing.
    std::string text(int control) const override
    {
        const Control* c = find(control);
        return c ? c->text : std::string();
    }
    void setText(int control, const std::string& text) override
    {
        if (Control* c = find(control))
            c->text = text;
    }
    bool checked(int control) const override
    {
        const Control* c = find(control);
        return c && c->checked;
    }
    void setChecked(int control, bool checked) override
    {
        if (Control* c = find(control))
            c->checked = checked;
    }
    void setEnabled(int control, bool enabled) override
    {
        if (Control* c = find(control))
            c->enabled = enabled;
    }
    void setFixedPitch(int control) override
    {
        if (Control* c = find(control))
            c->fixedPitch = true;
    }
    // Clearing the items also drops the selection.
    void clearItems(int control) override
    {
        if (Control* c = find(control)) {
            c->items.clear();
            c->selected = -1;
        }
    }
    void addItem(int control, const std::string& text) override
    {
        if (Control* c = find(control))
            c->items.push_back(text);
    }
    int itemCount(int control) const override
    {
        const Control* c = find(control);
        return c ? static_cast<int>(c->items.size()) : 0;
    }
    int selectedItem(int control) const override
    {
        const Control* c = find(control);
        return c ? c->selected : -1;
    }
    void selectItem(int control, int index) override
    {
        // An index outside the items clears the selection: with 3 items, index 3 or -1 both give
        // -1.
        if (Control* c = find(control))
            c->selected = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
    }
    void setFocus(int control) override { m_focus = control; }
    // Only the result is kept; the host stays usable, and a later call replaces the result.
    void end(int result) override { m_result = result; }

    // --- the user ---

    void click(int control)
    {
        // A disabled control or an unknown id takes no click, and the procedure is not told.
        if (Control* c = find(control); c && c->enabled) {
            // The state changes before the notification, so the procedure already sees the new
            // check mark.
            if (c->kind == reslib::ControlKind::CheckBox)
                c->checked = !c->checked;
            else if (c->kind == reslib::ControlKind::RadioButton)
                chooseRadio(control);
            m_procedure.command(*this, control, dialogs::DialogProcedure::Notification::Clicked);
        }
    }
    // Unlike setText, which the procedure uses itself, this tells the procedure that the text
    // changed.
    void type(int control, const std::string& text)
    {
        setText(control, text);
        m_procedure.command(*this, control, dialogs::DialogProcedure::Notification::TextChanged);
    }
    void choose(int control, int index)
    {
        selectItem(control, index);
        m_procedure.command(*this, control, dialogs::DialogProcedure::Notification::SelectionChanged);
    }
    void doubleClick(int control, int index)
    {
        selectItem(control, index);
        m_procedure.command(*this, control, dialogs::DialogProcedure::Notification::DoubleClicked);
    }
    // A key typed into a list box.
    void press(int control, dialogs::DialogProcedure::ListKey key) { m_procedure.listKey(*this, control, key); }
    // Each character is pressed as its own key, one at a time.
    void typeKeys(int control, std::string_view characters)
    {
        for (char c : characters)
            press(control, { dialogs::DialogProcedure::ListKey::Kind::Character, c });
    }
    void focusChange(int control, dialogs::DialogProcedure::Notification notification)
    {
        m_procedure.command(*this, control, notification);
    }
    // The control that was last given the focus; 0 for none.
    int focus() const { return m_focus; }
    bool enabled(int control) const
    {
        const Control* c = find(control);
        return c != nullptr && c->enabled;
    }
    bool fixedPitch(int control) const
    {
        const Control* c = find(control);
        return c != nullptr && c->fixedPitch;
    }
    std::vector<std::string> items(int control) const
    {
        const Control* c = find(control);
        return c ? c->items : std::vector<std::string>();
    }
    bool has(int control) const { return find(control) != nullptr; }
    // Empty until the procedure ends the dialog.
    std::optional<int> result() const { return m_result; }

private:
    // An unknown id has no Control at all.
    struct Control {
        reslib::ControlKind kind = reslib::ControlKind::Label;
        std::string text;
        bool checked = false;
        bool enabled = true;
        bool fixedPitch = false;
        std::vector<std::string> items;
        int selected = -1;
    };

    // A radio button is chosen and the others of its group (up to the next control that starts a
    // group) are cleared.
    void chooseRadio(int id)
    {
        // The group count goes up at each control that carries the Group flag, so controls before
        // the first flag are in group 0. With R1 (Group), R2, R3 (Group), R4, the groups are 1, 1,
        // 2, 2; choosing R2 checks it and clears R1 only.
        int group = 0;
        int chosenGroup = -1;
        std::map<int, int> groups;
        for (const reslib::ControlTemplate& control : reslib::controls(m_template)) {
            if (control.flags & reslib::controlflag::Group)
                ++group;
            if (control.kind == reslib::ControlKind::RadioButton && control.id != reslib::kNoControlId)
                groups[control.id] = group;
            // Any control kind counts here, but only radio buttons in the same group are changed.
            if (control.id == id)
                chosenGroup = group;
        }
        // If the id is not in the template, chosenGroup stays -1 and nothing changes.
        for (const auto& [other, otherGroup] : groups) {
            if (otherGroup == chosenGroup)
                m_controls[other].checked = other == id;
        }
    }

    Control* find(int id)
    {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : &it->second;
    }
    const Control* find(int id) const
    {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : &it->second;
    }

    const reslib::DialogTemplate& m_template;
    dialogs::DialogProcedure& m_procedure;
    std::map<int, Control> m_controls;
    std::optional<int> m_result;
    int m_focus = 0;
};

} // namespace monitortest

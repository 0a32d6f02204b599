#pragma once

#include "dialogs/dialoghost.h"

#include <QDialog>
#include <map>

class QButtonGroup;

namespace dialogs {
class DialogProcedure;
}

namespace ui {

// A dialog template of the resource library realised as a Qt dialog, serving its procedure.
// Controls are placed in dialog units, as the template gives them: a quarter of the average
// character width across and an eighth of the character height down, so the dialog scales with
// its font. Using a control (a click, a changed selection, a double click, a changed text)
// calls the procedure; the close box and Escape press button 2.
class QtDialogHost final : public QDialog, public dialogs::DialogHost {
    Q_OBJECT

public:
    QtDialogHost(const reslib::DialogTemplate& dialog, dialogs::DialogProcedure& procedure, QWidget* parent);
    ~QtDialogHost() override;

    const reslib::DialogTemplate& dialogTemplate() const override { return m_template; }
    std::string text(int control) const override;
    void setText(int control, const std::string& text) override;
    bool checked(int control) const override;
    void setChecked(int control, bool checked) override;
    void setEnabled(int control, bool enabled) override;
    void setFixedPitch(int control) override;
    void clearItems(int control) override;
    void addItem(int control, const std::string& text) override;
    int itemCount(int control) const override;
    int selectedItem(int control) const override;
    void selectItem(int control, int index) override;
    void setListSource(int control, const dialogs::ListSource& source) override;
    void setFocus(int control) override;
    void setTextLimit(int control, std::size_t length) override;
    void end(int result) override;

    // Fills the controls through the procedure; called before the dialog is shown.
    void initialise();

    // The widget of a control; null when the template has no such control.
    QWidget* control(int id) const;

protected:
    void reject() override;
    // Keys and focus changes of the lists shown through a ListSource go to the procedure.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void notify(int control, int notification);

    const reslib::DialogTemplate& m_template;
    dialogs::DialogProcedure& m_procedure;
    std::map<int, QWidget*> m_controls;
    // The lists shown through a ListSource, by their widgets.
    std::map<QObject*, int> m_sourceLists;
    bool m_initialising = false;
};

} // namespace ui

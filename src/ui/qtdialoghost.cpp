/*
 * Builds a Qt dialog from a resource dialog template and relays between its widgets and a
 * DialogProcedure. build creates a widget for each control, places it in dialog units and records
 * it by id in m_controls. initialise then lets the procedure fill the controls while
 * m_initialising is set, so the signals raised by that filling are not passed on. After that,
 * widget signals become notify calls to the procedure's command, and the procedure reads and
 * changes the controls through the DialogHost methods, which look the widget up by id and act on
 * it by its Qt type.
 */
#include "ui/qtdialoghost.h"

#include "dialogs/dialogprocedure.h"
#include "ui/listsourcemodel.h"
#include "ui/windows1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ui {

namespace {

using Notification = dialogs::DialogProcedure::Notification;

bool has(uint32_t flags, uint32_t flag)
{
    return (flags & flag) != 0;
}

} // namespace

QtDialogHost::QtDialogHost(
    const reslib::DialogTemplate& dialog, dialogs::DialogProcedure& procedure, QWidget* parent)
    : QDialog(parent)
    , m_template(dialog)
    , m_procedure(procedure)
{
    // A template without a caption gives an empty title.
    setWindowTitle(fromWindows1252(dialog.caption ? dialog.caption : ""));
    // FramelessWindowHint removes the whole frame, not just the title bar.
    if (has(dialog.flags, reslib::dialogflag::NoCaption))
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The controls are only created here; their contents come from initialise.
    build();
}

QtDialogHost::~QtDialogHost() = default;

void QtDialogHost::build()
{
    const QFontMetrics metrics(font());
    // max(1, ...) keeps a degenerate font from making every size zero.
    const int baseX = std::max(1, metrics.averageCharWidth());
    const int baseY = std::max(1, metrics.height());
    // With an average width of 7 and a height of 16 pixels, x(4) is 7 and y(8) is 16; integer
    // division rounds down, so x(10) is 70/4 = 17.
    const auto x = [&](int units) { return units * baseX / 4; };
    const auto y = [&](int units) { return units * baseY / 8; };
    // The size is fixed because the controls sit at absolute pixel positions and would not follow
    // a resize.
    setFixedSize(x(m_template.cx), y(m_template.cy));

    QButtonGroup* radioGroup = nullptr;
    // A label's "&" marks the key that moves the focus to the control after it, as Alt+key;
    // Qt shows the mark only for a label that has that control as its buddy.
    QLabel* labelWithKey = nullptr;
    // Widgets are created in template order, which Qt also uses as the default tab order and which
    // decides the label that a control becomes the buddy of.
    for (const reslib::ControlTemplate& control : reslib::controls(m_template)) {
        // A null text becomes an empty string.
        const QString text = fromWindows1252(control.text ? control.text : "");
        const int id = control.id;
        QWidget* widget = nullptr;
        switch (control.kind) {
        case reslib::ControlKind::Label: {
            auto* label = new QLabel(text, this);
            if (has(control.flags, reslib::controlflag::Sunken))
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            if (has(control.flags, reslib::controlflag::Centered))
                label->setAlignment(Qt::AlignCenter);
            // Word wrap lets a long label use the height the template gives it instead of being
            // cut off at its width.
            label->setWordWrap(true);
            // Only the latest label with an "&" waits for a buddy; a later such label replaces it.
            if (text.contains(QLatin1Char('&')))
                labelWithKey = label;
            widget = label;
            break;
        }
        case reslib::ControlKind::Edit:
            if (has(control.flags, reslib::controlflag::Multiline)) {
                auto* edit = new QPlainTextEdit(text, this);
                edit->setReadOnly(has(control.flags, reslib::controlflag::ReadOnly));
                // Tab moves on to the next control, as in every field of a dialog.
                edit->setTabChangesFocus(true);
                // textChanged also fires for the procedure's own setPlainText, and notify drops
                // those signals only during initialise.
                connect(edit, &QPlainTextEdit::textChanged, this,
                    [this, id] { notify(id, static_cast<int>(Notification::TextChanged)); });
                widget = edit;
            } else {
                auto* edit = new QLineEdit(text, this);
                edit->setReadOnly(has(control.flags, reslib::controlflag::ReadOnly));
                // textEdited, unlike textChanged, fires only for the user's edits, so the
                // procedure's own setText does not come back as a notification.
                connect(edit, &QLineEdit::textEdited, this,
                    [this, id] { notify(id, static_cast<int>(Notification::TextChanged)); });
                widget = edit;
            }
            break;
        case reslib::ControlKind::PushButton: {
            auto* button = new QPushButton(text, this);
            // Only the template's default button is the default; with autoDefault off, Enter does
            // not press whichever button has the focus.
            button->setDefault(has(control.flags, reslib::controlflag::Default));
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this,
                [this, id] { notify(id, static_cast<int>(Notification::Clicked)); });
            widget = button;
            break;
        }
        case reslib::ControlKind::CheckBox: {
            auto* box = new QCheckBox(text, this);
            // clicked rather than toggled: setChecked from the procedure does not raise it, so
            // only the user's clicks are reported.
            connect(box, &QCheckBox::clicked, this,
                [this, id] { notify(id, static_cast<int>(Notification::Clicked)); });
            widget = box;
            break;
        }
        case reslib::ControlKind::RadioButton: {
            auto* radio = new QRadioButton(text, this);
            // A new exclusive group starts at the first radio button and at each one flagged
            // Group; the buttons in between share it, so only one of them can be checked.
            if (!radioGroup || has(control.flags, reslib::controlflag::Group))
                radioGroup = new QButtonGroup(this);
            radioGroup->addButton(radio);
            connect(radio, &QRadioButton::clicked, this,
                [this, id] { notify(id, static_cast<int>(Notification::Clicked)); });
            widget = radio;
            break;
        }
        case reslib::ControlKind::GroupBox:
            widget = new QGroupBox(text, this);
            // lower moves the group box beneath the controls created before it, so it does not
            // cover those inside its frame; controls created later are stacked above it anyway.
            widget->lower();
            break;
        case reslib::ControlKind::ListBox: {
            auto* list = new QListWidget(this);
            // With sorting on, row numbers follow the sorted order rather than the order of
            // addItem calls.
            list->setSortingEnabled(has(control.flags, reslib::controlflag::Sorted));
            connect(list, &QListWidget::currentRowChanged, this,
                [this, id] { notify(id, static_cast<int>(Notification::SelectionChanged)); });
            connect(list, &QListWidget::itemDoubleClicked, this,
                [this, id] { notify(id, static_cast<int>(Notification::DoubleClicked)); });
            widget = list;
            break;
        }
        case reslib::ControlKind::ComboBox:
        case reslib::ControlKind::DropDownList: {
            auto* combo = new QComboBox(this);
            // A ComboBox accepts typing; a DropDownList only picks from its items.
            combo->setEditable(control.kind == reslib::ControlKind::ComboBox);
            // currentIndexChanged also fires for the procedure's own changes, such as the first
            // addItem into an empty box.
            connect(combo, &QComboBox::currentIndexChanged, this,
                [this, id] { notify(id, static_cast<int>(Notification::SelectionChanged)); });
            widget = combo;
            break;
        }
        case reslib::ControlKind::Frame: {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            widget = frame;
            break;
        }
        case reslib::ControlKind::Icon: {
            auto* label = new QLabel(this);
            // The image comes from the Qt resources, named by the control's text: a text of phone
            // gives :/icons/phone.xpm. A missing file leaves an empty pixmap.
            label->setPixmap(QPixmap(QStringLiteral(":/icons/") + text + QStringLiteral(".xpm")));
            widget = label;
            break;
        }
        }
        // A kind not handled above creates no widget, and there is nothing to place or record.
        if (!widget)
            continue;
        // The waiting label takes as its buddy the next control that can hold the focus; labels,
        // group boxes and frames take no focus by default, so they are passed over.
        if (labelWithKey && widget != labelWithKey && widget->focusPolicy() != Qt::NoFocus) {
            labelWithKey->setBuddy(widget);
            labelWithKey = nullptr;
        }
        // A control at x 8 with width 40, at an average width of 7, lands at 14 pixels and is 70
        // wide.
        widget->setGeometry(x(control.x), y(control.y), x(control.cx), y(control.cy));
        widget->setEnabled(!has(control.flags, reslib::controlflag::Disabled));
        widget->setVisible(!has(control.flags, reslib::controlflag::Hidden));
        // A control without an id is placed but cannot be reached by the procedure.
        if (id != reslib::kNoControlId)
            m_controls[id] = widget;
    }
}

void QtDialogHost::initialise()
{
    m_initialising = true;
    // Whatever the procedure sets here becomes the dialog's starting state rather than a user
    // change.
    m_procedure.init(*this);
    m_initialising = false;
}

QWidget* QtDialogHost::control(int id) const
{
    auto it = m_controls.find(id);
    // An unknown id gives null, which every accessor below treats as "no such control".
    return it == m_controls.end() ? nullptr : it->second;
}

void QtDialogHost::notify(int control, int notification)
{
    // The procedure's own changes while it fills the controls are not the user's.
    if (m_initialising)
        return;
    m_procedure.command(*this, control, static_cast<Notification>(notification));
}

void QtDialogHost::reject()
{
    // Escape and the close box reach the procedure as a click on the control id Cancel; the dialog
    // closes only if the procedure then calls end.
    notify(Cancel, static_cast<int>(Notification::Clicked));
}

void QtDialogHost::end(int result)
{
    // done hides the dialog and makes a running exec return result.
    done(result);
}

std::string QtDialogHost::text(int id) const
{
    QWidget* widget = control(id);
    // Casts run from the specific types to QAbstractButton, which covers push, check and radio
    // buttons. A null widget fails every cast and gives an empty string.
    if (auto* label = qobject_cast<QLabel*>(widget))
        return toWindows1252(label->text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return toWindows1252(edit->text());
    // QPlainTextEdit separates lines with \n; they are given back as \r\n, so two lines a and b
    // come back as a\r\nb.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        return toWindows1252(edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return toWindows1252(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return toWindows1252(group->title());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return toWindows1252(combo->currentText());
    return {};
}

void QtDialogHost::setText(int id, const std::string& text)
{
    QWidget* widget = control(id);
    const QString value = fromWindows1252(text);
    // Multiline text has its \r\n turned back into \n. A drop-down list that cannot be typed in, a
    // list box or an unknown id is left unchanged.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(value);
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        combo->setEditText(value);
}

bool QtDialogHost::checked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(control(id));
    // A missing control or a control that is not a button reads as unchecked.
    return button && button->isChecked();
}

void QtDialogHost::setChecked(int id, bool checked)
{
    // A push button is not checkable and is left as it is.
    if (auto* button = qobject_cast<QAbstractButton*>(control(id)); button && button->isCheckable())
        button->setChecked(checked);
}

void QtDialogHost::setEnabled(int id, bool enabled)
{
    if (QWidget* widget = control(id))
        widget->setEnabled(enabled);
}

void QtDialogHost::setFixedPitch(int id)
{
    // The system's fixed-pitch font replaces the dialog font for this control only.
    if (QWidget* widget = control(id))
        widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void QtDialogHost::clearItems(int id)
{
    // clearItems and addItem act only on a template list box (QListWidget) or a combo box; a list
    // that setListSource has turned into a plain QListView is not affected.
    if (auto* list = qobject_cast<QListWidget*>(control(id)))
        list->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(control(id)))
        combo->clear();
}

void QtDialogHost::addItem(int id, const std::string& text)
{
    if (auto* list = qobject_cast<QListWidget*>(control(id)))
        list->addItem(fromWindows1252(text));
    else if (auto* combo = qobject_cast<QComboBox*>(control(id)))
        combo->addItem(fromWindows1252(text));
}

int QtDialogHost::itemCount(int id) const
{
    // QListView covers both the template's QListWidget, which derives from it, and the view
    // setListSource puts in its place; for the latter the count is the source's line count.
    if (auto* list = qobject_cast<QListView*>(control(id)))
        return list->model() ? list->model()->rowCount() : 0;
    if (auto* combo = qobject_cast<QComboBox*>(control(id)))
        return combo->count();
    return 0;
}

int QtDialogHost::selectedItem(int id) const
{
    if (auto* list = qobject_cast<QListView*>(control(id))) {
        const QModelIndex current = list->currentIndex();
        // The current row counts only while it is also selected, so a current row left behind
        // after clearSelection reads as -1.
        return current.isValid() && list->selectionModel()->isSelected(current) ? current.row() : -1;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control(id)))
        return combo->currentIndex();
    return -1;
}

void QtDialogHost::selectItem(int id, int index)
{
    if (auto* list = qobject_cast<QListView*>(control(id))) {
        QAbstractItemModel* model = list->model();
        // An index out of range, -1 included, clears both the current row and the selection, which
        // selectedItem then reports as -1.
        if (model && index >= 0 && index < model->rowCount()) {
            const QModelIndex row = model->index(index, 0);
            list->setCurrentIndex(row);
            // Scrolling brings a row of a long list into view.
            list->scrollTo(row);
        } else {
            list->setCurrentIndex(QModelIndex());
            list->clearSelection();
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(control(id))) {
        // Out of range becomes -1, which leaves no item chosen.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void QtDialogHost::setListSource(int id, const dialogs::ListSource& source)
{
    QWidget* widget = control(id);
    // A second call for the same id keeps the view and only resets its model to the new source.
    if (auto* view = qobject_cast<QListView*>(widget); view && m_sourceLists.contains(view)) {
        // The cast holds because each view in m_sourceLists was given a ListSourceModel below.
        static_cast<ListSourceModel*>(view->model())->reload(source);
        return;
    }
    auto* old = qobject_cast<QListWidget*>(widget);
    // Only a template list box can be replaced by a view; any other id is ignored.
    if (!old)
        return;
    // The list of the template becomes a view over the source at the same place.
    auto* view = new QListView(this);
    view->setGeometry(old->geometry());
    view->setFont(old->font());
    view->setEnabled(old->isEnabled());
    // isHidden rather than isVisible, because before the dialog is shown isVisible is false for
    // every control.
    view->setVisible(!old->isHidden());
    // Uniform item sizes let the view take the height of every line from one row instead of asking
    // the source for each line.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is a child of the view and is deleted with it.
    view->setModel(new ListSourceModel(source, view));
    // Placing the view after the old list in the tab chain before deleting that list leaves the
    // view in the old list's place.
    QWidget::setTabOrder(old, view);
    delete old;
    // The selection model exists only once a model is set, so this connect has to come after
    // setModel.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this, id] { notify(id, static_cast<int>(Notification::SelectionChanged)); });
    connect(view, &QListView::doubleClicked, this,
        [this, id] { notify(id, static_cast<int>(Notification::DoubleClicked)); });
    // The filter sends this view's focus and key events to eventFilter.
    view->installEventFilter(this);
    // From here on, every accessor acts on the view for this id, and m_sourceLists marks it for
    // setListSource and eventFilter.
    m_controls[id] = view;
    m_sourceLists[view] = id;
}

bool QtDialogHost::eventFilter(QObject* watched, QEvent* event)
{
    const auto list = m_sourceLists.find(watched);
    // Events of any other object take the ordinary path.
    if (list == m_sourceLists.end())
        return QDialog::eventFilter(watched, event);
    const int id = list->second;
    using Key = dialogs::DialogProcedure::ListKey;
    switch (event->type()) {
    case QEvent::FocusIn:
        notify(id, static_cast<int>(Notification::FocusGained));
        break;
    case QEvent::FocusOut:
        notify(id, static_cast<int>(Notification::FocusLost));
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3) {
            // F3 and Backspace are consumed: the procedure handles them and the view never sees
            // them.
            m_procedure.listKey(*this, id, { Key::Kind::F3, 0 });
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            m_procedure.listKey(*this, id, { Key::Kind::Backspace, 0 });
            return true;
        }
        const QString text = key->text();
        // A single printable character without Ctrl or Alt goes to the procedure as one
        // Windows-1252 byte. If the conversion does not give exactly one byte, the key is
        // swallowed without a call.
        if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const std::string bytes = toWindows1252(text);
            if (bytes.size() == 1)
                m_procedure.listKey(*this, id, { Key::Kind::Character, bytes.front() });
            // The view's own search by first letters would move the selection behind the
            // procedure's back.
            return true;
        }
        // Other keys, such as the arrows, reach the view; a row they move to comes back as
        // SelectionChanged.
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void QtDialogHost::setFocus(int id)
{
    QWidget* widget = control(id);
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    // The text of an edit field is selected, so typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->selectAll();
}

void QtDialogHost::setTextLimit(int id, std::size_t length)
{
    // Only single-line fields take a limit; a multiline field or any other control is left as it
    // is.
    if (auto* edit = qobject_cast<QLineEdit*>(control(id)))
        edit->setMaxLength(static_cast<int>(length));
}

} // namespace ui

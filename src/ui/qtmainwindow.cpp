/*
 * Implements the main window's view with Qt Widgets on X11: a column header above a list of call
 * lines, a status bar, a menu built from a resource template, a tray icon, keyboard shortcuts,
 * dialogs and desktop helpers. Everything the user does is passed to m_logic, and every hand-over
 * checks it for null first. Three paths reach the logic from outside the widgets: CAPI signals
 * posted from any thread as SignalEvent, X client messages carrying the window's command atom, and
 * window-state, move and resize events. The program's own changes to the list run with the list's
 * signals blocked, so they never arrive as choices of the user.
 */
#include "ui/qtmainwindow.h"

#include "capi/capisignal.h"
#include "mainwindow/accelerators.h"
#include "mainwindow/calllineformat.h"
#include "mainwindow/mainwindow.h"
#include "monitor/commandids.h"
#include "platform/globalhotkey.h"
#include "platform/linux/x11windowflasher.h"
#include "platform/services.h"
#include "platform/stringtable.h"
#include "reslib/resourcelibrary.h"
#include "ui/calllinedelegate.h"
#include "ui/calllistheader.h"
#include "ui/colourref.h"
#include "ui/logfontconversion.h"
#include "ui/qtdialoghost.h"
#include "ui/windows1252.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressDialog>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <xcb/xcb.h>

// The icons are compiled into the library; a static library's resources are registered by hand.
static void registerIcons()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this free function outside
    // ui, and the constructor calls it.
    Q_INIT_RESOURCE(icons);
}

namespace ui {

namespace {

// The CAPI signal, carried from whichever thread raised it into the window's event queue.
class SignalEvent final : public QEvent {
public:
    // A user event type above QEvent::User; customEvent picks the signal events out by this value.
    static constexpr QEvent::Type Kind = static_cast<QEvent::Type>(QEvent::User + 9776);

    // The three values are stored unchanged and handed to the logic's onSignalMessage on the
    // window's thread.
    SignalEvent(unsigned signalMessage, uintptr_t signalWParam, intptr_t signalLParam)
        : QEvent(Kind)
        , message(signalMessage)
        , wParam(signalWParam)
        , lParam(signalLParam)
    {
    }
    const unsigned message;
    const uintptr_t wParam;
    const intptr_t lParam;
};

// Maps each accelerator key to its Qt key. A value not listed falls through to an empty sequence.
// Enter maps to the main keyboard's Return; installAccelerators adds the keypad's Enter
// separately.
QKeySequence keyOf(mainwindow::AcceleratorKey key)
{
    using K = mainwindow::AcceleratorKey;
    switch (key) {
    case K::F2:
        return QKeySequence(Qt::Key_F2);
    case K::Enter:
        return QKeySequence(Qt::Key_Return);
    case K::F3:
        return QKeySequence(Qt::Key_F3);
    case K::F4:
        return QKeySequence(Qt::Key_F4);
    case K::F5:
        return QKeySequence(Qt::Key_F5);
    case K::F6:
        return QKeySequence(Qt::Key_F6);
    case K::F7:
        return QKeySequence(Qt::Key_F7);
    case K::F8:
        return QKeySequence(Qt::Key_F8);
    case K::F9:
        return QKeySequence(Qt::Key_F9);
    case K::F10:
        return QKeySequence(Qt::Key_F10);
    case K::F11:
        return QKeySequence(Qt::Key_F11);
    case K::F12:
        return QKeySequence(Qt::Key_F12);
    case K::Delete:
        return QKeySequence(Qt::Key_Delete);
    case K::Escape:
        return QKeySequence(Qt::Key_Escape);
    }
    return {};
}

QIcon iconOf(int id)
{
    // Icons are looked up by number among the compiled resources, so 100 becomes
    // ":/icons/100.xpm".
    return QIcon(QStringLiteral(":/icons/%1.xpm").arg(id));
}

// The text of a list line for accessibility and tests; the delegate draws the columns.
QString displayed(const std::string& line)
{
    QString text = fromWindows1252(line);
    // Each tab becomes two blanks, so the item text still reads as columns.
    text.replace(QLatin1Char('\t'), QStringLiteral("  "));
    return text;
}

constexpr int LineRole = CallLineDelegate::LineRole;

} // namespace

QtMainWindow::QtMainWindow()
{
    // The resources must be registered before the first iconOf call can find any icon.
    registerIcons();
    setWindowIcon(iconOf(100));
    // The window needs its X id before it is shown: the desktop learns it at creation.
    winId();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The header and the delegate both call listColumns whenever they need it, so they follow font
    // and width changes without being told.
    m_caption = new CallListHeader([this] { return listColumns(); }, central);
    m_list = new QListWidget(central);
    m_list->setUniformItemSizes(true);
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The delegate asks the logic for each row's colour; while no logic is set, it gets no colour.
    m_list->setItemDelegate(new CallLineDelegate(
        [this](int row) { return m_logic ? m_logic->listLineColour(row) : std::nullopt; },
        [this] { return listColumns(); }, m_list));
    // The list tells the logic what the user does with it; what the program selects itself
    // (the signals are blocked then) is no choice of the user.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_logic)
            m_logic->onListSelectionChanged();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_logic)
            m_logic->command(command::DoubleClick);
    });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this] {
        if (m_logic)
            m_logic->onListRightClick();
    });
    layout->addWidget(m_caption);
    layout->addWidget(m_list, 1);
    setCentralWidget(central);

    installAccelerators();
    // The filter sees every native event of the application; nativeEventFilter keeps only the
    // command messages for this window.
    qApp->installNativeEventFilter(this);

    // The atom interned here marks the client messages that nativeEventFilter accepts. Without an
    // X11 interface or a reply, it is not set here.
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        static constexpr char name[] = "TARVOLIN_WM_COMMAND";
        // sizeof name - 1 leaves out the terminating zero of the string literal.
        xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            m_commandAtom = reply->atom;
            // An xcb reply is allocated for the caller, who must free it.
            free(reply);
        }
    }

    // The CAPI signal may come from a driver's thread: it only posts.
    capi::setSignalBroadcast([this](unsigned message, uintptr_t wParam, intptr_t lParam) {
        // postEvent may be called from any thread and takes ownership of the event; customEvent
        // receives it later on the window's thread.
        QCoreApplication::postEvent(this, new SignalEvent(message, wParam, lParam));
    });
}

QtMainWindow::~QtMainWindow()
{
    // The broadcast is cleared first, so no thread can post to the window while it is being
    // destroyed.
    capi::setSignalBroadcast({});
    qApp->removeNativeEventFilter(this);
    m_logic = nullptr;
}

void QtMainWindow::installAccelerators()
{
    for (const mainwindow::Accelerator& accelerator : mainwindow::Accelerators) {
        // Each shortcut is a direct child of the window and fires while the window is active;
        // setEnabled later finds them among those children.
        auto* shortcut = new QShortcut(keyOf(accelerator.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int command = accelerator.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            if (m_logic)
                m_logic->command(command);
        });
        if (accelerator.key == mainwindow::AcceleratorKey::Enter) {
            auto* enter = new QShortcut(QKeySequence(Qt::Key_Enter), this);
            enter->setContext(Qt::WindowShortcut);
            // The keypad's Enter re-emits the Return shortcut's activated signal, so both keys run
            // the same command.
            connect(enter, &QShortcut::activated, shortcut, &QShortcut::activated);
        }
    }
}

// --- the window ------------------------------------------------------------------------------

platform::WindowId QtMainWindow::windowId() const
{
    return static_cast<platform::WindowId>(winId());
}

void QtMainWindow::setTitle(const std::string& title)
{
    setWindowTitle(fromWindows1252(title));
}

std::string QtMainWindow::title() const
{
    return toWindows1252(windowTitle());
}

void QtMainWindow::setClientSize(int width, int height)
{
    // Remembered so that resizeEvent can tell this size, when the window system reports it back,
    // from one the user drags.
    m_requestedSize = QSize(width, height);
    resize(m_requestedSize);
}

void QtMainWindow::moveTo(int left, int top)
{
    move(left, top);
}

mainwindow::MainWindowView::Placement QtMainWindow::placement() const
{
    const QRect frame = frameGeometry();
    // The position includes the window frame, while the size is that of the window without its
    // frame.
    return { frame.left(), frame.top(), width(), height() };
}

void QtMainWindow::showNormal()
{
    // The window manager forgets the state of a window that was withdrawn (in the tray).
    if (m_alwaysOnTop && !isVisible())
        applyAlwaysOnTop();
    QMainWindow::showNormal();
    // The window is raised and activated, and the list takes the keyboard focus, so keys work at
    // once.
    raise();
    activateWindow();
    focusList();
}

void QtMainWindow::hideToTray()
{
    hide();
}

bool QtMainWindow::isHidden() const
{
    return !isVisible();
}

bool QtMainWindow::isIconic() const
{
    return isMinimized();
}

bool QtMainWindow::isActive() const
{
    return isActiveWindow();
}

void QtMainWindow::setAlwaysOnTop(bool onTop)
{
    m_alwaysOnTop = onTop;
    applyAlwaysOnTop();
}

// Qt's own flag for this (WindowStaysOnTopHint) makes a new native window whenever it changes,
// and the desktop knows the window by its id: the state is set the way of the window-manager
// standard (EWMH _NET_WM_STATE_ABOVE) instead, on the window the program announced.
void QtMainWindow::applyAlwaysOnTop()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* connection = x11->connection();
    // Interns an atom by name. A failed request gives XCB_ATOM_NONE, and free does nothing for a
    // null reply.
    const auto atom = [connection](const char* name) -> xcb_atom_t {
        xcb_intern_atom_cookie_t cookie
            = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
        free(reply);
        return value;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
    if (state == XCB_ATOM_NONE || above == XCB_ATOM_NONE)
        return;
    const auto window = static_cast<xcb_window_t>(winId());
    if (isVisible()) {
        // A mapped window asks the window manager.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = state;
        // Per the EWMH message: the action (1 add, 0 remove), the property to change, an unused
        // second property, then the source of the request.
        event.data.data32[0] = m_alwaysOnTop ? 1 : 0; // add or remove
        event.data.data32[1] = above;
        event.data.data32[3] = 1; // a normal application
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // The request goes to the root window with the substructure masks, where the window
        // manager listens for such messages.
        xcb_send_event(connection, 0, screen->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
    } else {
        // An unmapped one carries the state into its next mapping; the other states stay.
        std::vector<xcb_atom_t> states;
        xcb_get_property_cookie_t cookie
            = xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 32);
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
                const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
                // The value length is counted in bytes; four bytes make one 32-bit atom.
                const int count = xcb_get_property_value_length(reply) / 4;
                // ABOVE is left out of the list that was read and added back only when it is
                // wanted, so it never appears twice.
                for (int i = 0; i < count; ++i) {
                    if (atoms[i] != above)
                        states.push_back(atoms[i]);
                }
            }
            free(reply);
        }
        if (m_alwaysOnTop)
            states.push_back(above);
        // REPLACE writes the whole list back, keeping the other states and setting ABOVE as
        // wanted.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
            static_cast<uint32_t>(states.size()), states.data());
    }
    // Sends the queued requests now rather than with the next flush Qt makes.
    xcb_flush(connection);
}

void QtMainWindow::setEnabled(bool enabled)
{
    // Disabling the QMainWindow itself would disable the dialogs it owns as well, the very
    // windows the user works with meanwhile: only what the window shows and offers goes.
    centralWidget()->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
    // The accelerators are switched as well, so no key reaches the logic while the window is
    // disabled.
    for (QShortcut* shortcut : findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        shortcut->setEnabled(enabled);
}

void QtMainWindow::quit()
{
    // Set before quitting, so closeEvent lets the window close without asking the logic.
    m_quitting = true;
    QCoreApplication::quit();
}

// --- menu --------------------------------------------------------------------------------------

void QtMainWindow::installMenu(const reslib::MenuTemplate& menu)
{
    // Installing again replaces the whole menu bar and the map from commands to actions.
    menuBar()->clear();
    m_actions.clear();
    for (const reslib::MenuPopup& popup : reslib::popups(menu)) {
        // A popup or item with no text gets an empty title.
        QMenu* sub = menuBar()->addMenu(fromWindows1252(popup.text ? popup.text : ""));
        for (const reslib::MenuItem& item : reslib::items(popup)) {
            if (item.flags & reslib::menuflag::Separator) {
                sub->addSeparator();
                continue;
            }
            QAction* action = sub->addAction(fromWindows1252(item.text ? item.text : ""));
            action->setEnabled(!(item.flags & reslib::menuflag::Grayed));
            // Only items checked in the template start checkable; setMenuItemChecked can make any
            // item checkable later.
            if (item.flags & reslib::menuflag::Checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            const int command = item.id;
            connect(action, &QAction::triggered, this, [this, command] {
                if (m_logic)
                    m_logic->command(command);
            });
            // When two items share an id, the later action stays in the map, and only it follows
            // setMenuItemEnabled and setMenuItemChecked.
            m_actions[item.id] = action;
        }
    }
}

void QtMainWindow::setMenuItemEnabled(int command, bool enabled)
{
    // A command with no menu item is ignored.
    if (auto it = m_actions.find(command); it != m_actions.end())
        it->second->setEnabled(enabled);
}

void QtMainWindow::setMenuItemChecked(int command, bool checked)
{
    if (auto it = m_actions.find(command); it != m_actions.end()) {
        it->second->setCheckable(true);
        it->second->setChecked(checked);
    }
}

// --- panes -------------------------------------------------------------------------------------

void QtMainWindow::buildPanes(bool largeLayout, bool statusBarShown)
{
    const platform::StringTable& strings = *platform::services().strings;
    // The header of the list's columns: number, name, time of the call.
    m_largeLayout = largeLayout;
    // The number of characters listColumns gives the first column in each layout.
    m_columnCharacters = largeLayout ? 19 : 24;
    m_caption->setFont(m_list->font());
    m_caption->setTitles(fromWindows1252(strings.text(2000)), fromWindows1252(strings.text(2001)),
        fromWindows1252(strings.text(2002)));

    QStatusBar* bar = statusBar();
    // The labels of an earlier build are deleted, so building again does not stack fields.
    for (auto& field : m_statusFields)
        delete field.second;
    m_statusFields.clear();
    const QFontMetrics metrics(bar->font());
    for (int field : { StatusText, StatusCalls, StatusCount }) {
        auto* label = new QLabel(bar);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (field == StatusText)
            bar->addWidget(label, 1);
        else
            bar->addPermanentWidget(label);
        // The minimum widths fit ten and five digits, plus 8 pixels each.
        if (field == StatusCalls)
            label->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("1234567890")) + 8);
        if (field == StatusCount)
            label->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("12345")) + 8);
        m_statusFields[field] = label;
    }
    bar->setVisible(statusBarShown);
}

void QtMainWindow::setListFont(const callerdata::LogFont& font)
{
    // The standard font is Courier in the large layout; the small layout's narrow raster font
    // is the system's fixed font here.
    QFont standard = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (m_largeLayout) {
        standard.setFamily(QStringLiteral("Courier"));
        standard.setStyleHint(QFont::TypeWriter);
        standard.setFixedPitch(true);
    }
    // An all-default LOGFONT takes the layout's standard font; any other is converted with its
    // height capped at MaxHeight.
    m_list->setFont(
        font.isDefault() ? standard : fontOfLogFont(font, standard, callerdata::LogFont::MaxHeight));
    // The header takes the list's font so that its titles line up with the list's columns.
    m_caption->setFont(m_list->font());
    m_caption->updateGeometry();
}

void QtMainWindow::setCaptionColour(uint32_t colour)
{
    QPalette palette = m_caption->palette();
    // A colour value that colourOfRef cannot convert falls back to the application's window
    // colour.
    palette.setColor(
        QPalette::Window, colourOfRef(colour).value_or(QApplication::palette().color(QPalette::Window)));
    m_caption->setPalette(palette);
}

CallListColumns QtMainWindow::listColumns() const
{
    // The name column follows the padded number column and its separator. The time column
    // stands before the right edge when the lines keep their tabs; with blanks it follows the
    // name column as the characters fall.
    const int character = QFontMetrics(m_list->font()).horizontalAdvance(QLatin1Char('0'));
    const int left = m_list->viewport()->mapTo(centralWidget(), QPoint(0, 0)).x();
    CallListColumns columns;
    columns.left = left;
    // With a '0' 8 pixels wide and 24 characters, the name column starts 8 * 25 = 200 pixels in.
    columns.second = character * (m_columnCharacters + 1);
    // With tabs, TimeColumnX places the time column from the list's width and scroll bar width,
    // taken relative to the list's left edge. Without tabs, it sits at twice the name column's
    // offset, 400 in the example above.
    columns.third = m_tabbedLines
        ? mainwindow::CallLineFormat::TimeColumnX(m_list->width(), true,
              m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list))
            - left
        : 2 * columns.second;
    return columns;
}

QLabel* QtMainWindow::statusField(int field) const
{
    auto it = m_statusFields.find(field);
    return it == m_statusFields.end() ? nullptr : it->second;
}

void QtMainWindow::setStatusText(int field, const std::string& text)
{
    if (QLabel* label = statusField(field))
        label->setText(fromWindows1252(text));
}

// --- list --------------------------------------------------------------------------------------

int QtMainWindow::listCount() const
{
    return m_list->count();
}

std::string QtMainWindow::listLine(int index) const
{
    // An index with no item gives an empty line.
    const QListWidgetItem* item = m_list->item(index);
    if (!item)
        return {};
    // The raw bytes kept under LineRole give back the Windows-1252 line unchanged, tabs included,
    // instead of the displayed text.
    const QByteArray bytes = item->data(LineRole).toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void QtMainWindow::addListLine(const std::string& line)
{
    // The blocker mutes the list's signals until it goes out of scope, so adding a line reports no
    // selection change.
    const QSignalBlocker programSelection(m_list);
    auto* item = new QListWidgetItem(displayed(line));
    item->setData(LineRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
    m_list->addItem(item);
    // The newest line decides whether the lines count as tabbed; a change repaints the header,
    // whose time column depends on it.
    const bool tabbed = line.find('\t') != std::string::npos;
    if (tabbed != m_tabbedLines) {
        m_tabbedLines = tabbed;
        m_caption->update();
    }
}

void QtMainWindow::removeListLine(int index)
{
    const QSignalBlocker programSelection(m_list);
    // takeItem hands the item over to the caller, so it is deleted here.
    delete m_list->takeItem(index);
}

void QtMainWindow::clearList()
{
    const QSignalBlocker programSelection(m_list);
    m_list->clear();
}

int QtMainWindow::listSelection() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // A current row that is not selected counts as no selection, which is -1.
    return item && item->isSelected() ? m_list->currentRow() : -1;
}

void QtMainWindow::selectListLine(int index)
{
    const QSignalBlocker programSelection(m_list);
    // An index outside the list, -1 included, clears both the selection and the current row.
    if (index >= 0 && index < m_list->count()) {
        m_list->setCurrentRow(index);
        m_list->scrollToItem(m_list->item(index));
    } else {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
    }
}

void QtMainWindow::focusList()
{
    m_list->setFocus();
}

// --- tray --------------------------------------------------------------------------------------

void QtMainWindow::addTrayIcon(int icon, const std::string& tip)
{
    // Any earlier tray icon is replaced. The number is kept so setTrayIcon can skip an unchanged
    // icon.
    m_tray = std::make_unique<QSystemTrayIcon>(iconOf(icon));
    m_trayIconId = icon;
    m_tray->setToolTip(fromWindows1252(tip));
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, &QtMainWindow::onTrayActivated);
    m_tray->show();
}

void QtMainWindow::setTrayIcon(int icon)
{
    // Before addTrayIcon, or for the icon already shown, nothing changes.
    if (!m_tray || icon == m_trayIconId)
        return;
    m_trayIconId = icon;
    m_tray->setIcon(iconOf(icon));
}

void QtMainWindow::setTrayTip(const std::string& tip)
{
    if (m_tray)
        m_tray->setToolTip(fromWindows1252(tip));
}

void QtMainWindow::removeTrayIcon()
{
    m_tray.reset();
    // Resetting the number lets a later setTrayIcon apply any icon again.
    m_trayIconId = 0;
}

void QtMainWindow::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (!m_logic)
        return;
    using Event = mainwindow::MainWindow::TrayEvent;
    // Qt's activation reasons become the tray events the logic knows; every other reason is Other.
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        m_logic->onTrayEvent(Event::LeftButtonDown);
        break;
    case QSystemTrayIcon::DoubleClick:
        m_logic->onTrayEvent(Event::LeftDoubleClick);
        break;
    case QSystemTrayIcon::Context:
        m_logic->onTrayEvent(Event::RightButtonDown);
        update();
        break;
    default:
        m_logic->onTrayEvent(Event::Other);
        break;
    }
}

// --- the desktop -------------------------------------------------------------------------------

void QtMainWindow::beep()
{
    QApplication::beep();
}

void QtMainWindow::collectDesktopWindows()
{
    // The flasher is made on first use with the window's id and kept. Before that,
    // setDesktopWindowsHidden does nothing.
    if (!m_flasher)
        m_flasher = std::make_unique<platform::X11WindowFlasher>(static_cast<unsigned long>(winId()));
    m_flasher->collect();
}

void QtMainWindow::setDesktopWindowsHidden(bool hidden)
{
    if (m_flasher)
        m_flasher->setHidden(hidden);
}

bool QtMainWindow::openDocument(const std::filesystem::path& file)
{
    // The path's bytes are decoded as a local file name and opened with the desktop's handler for
    // the file's type.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(file.c_str())));
}

std::optional<mainwindow::MainWindowView::ChosenFile> QtMainWindow::chooseFileToOpen(
    const std::string& title, const std::vector<std::string>& filters)
{
    QStringList filterList;
    for (const std::string& filter : filters)
        filterList << fromWindows1252(filter);
    const QString chosen = QFileDialog::getOpenFileName(
        this, fromWindows1252(title), QString(), filterList.join(QStringLiteral(";;")));
    if (chosen.isEmpty())
        return std::nullopt;
    // Two forms come back: the path in the file system's encoding, for opening the file, and the
    // name in Windows-1252, for the logic.
    const QByteArray encoded = QFile::encodeName(chosen);
    return ChosenFile { std::filesystem::path(
                            std::string(encoded.constData(), static_cast<size_t>(encoded.size()))),
        toWindows1252(chosen) };
}

void QtMainWindow::setWaitCursor(bool waiting)
{
    // Each true call pushes an override cursor and each false call pops one, so the calls must
    // come in pairs.
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtMainWindow::showProgress(const std::string& label, std::uint64_t done, std::uint64_t total)
{
    // Per mille: the bar's range is an int, files are not bounded by it.
    constexpr int Steps = 1000;
    if (!m_progress) {
        // The label is set only when the dialog is created; later labels are ignored until
        // closeProgress.
        m_progress = std::make_unique<QProgressDialog>(fromWindows1252(label), QString(), 0, Steps, this);
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
    }
    // A done value above total counts as total, and a total of 0 shows the bar full. For example,
    // 250 of 1000 bytes give 250 * 1000 / 1000 = 250 per mille.
    const std::uint64_t value = total == 0 ? Steps : std::min<std::uint64_t>(done, total) * Steps / total;
    // A modal progress dialog handles the pending events in setValue, so it is drawn.
    m_progress->setValue(static_cast<int>(value));
}

void QtMainWindow::closeProgress()
{
    m_progress.reset();
}

// --- the message loop --------------------------------------------------------------------------

void QtMainWindow::customEvent(QEvent* event)
{
    // Other custom events, and signals that arrive while no logic is set, are dropped.
    if (event->type() == SignalEvent::Kind && m_logic) {
        const auto* signal = static_cast<const SignalEvent*>(event);
        m_logic->onSignalMessage(signal->message, signal->wParam, signal->lParam);
    }
}

bool QtMainWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Only XCB events are looked at, and only while the logic is set and the command atom is
    // known.
    if (eventType != "xcb_generic_event_t" || !m_logic || m_commandAtom == 0)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent with SendEvent; masking it lets messages from other
    // programs match.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // Only a 32-bit message of the command atom sent to this window is taken.
    if (client->type != m_commandAtom || client->format != 32 || client->window != winId())
        return false;
    const int command = static_cast<int>(client->data.data32[0]);
    const auto lParam = static_cast<intptr_t>(client->data.data32[1]);
    // Any program of the desktop can send this message; the logic takes what the keyboard hook
    // and a second copy may ask for, and nothing else.
    m_logic->onOutsideCommand(command, lParam);
    // Returning true consumes the message, so Qt does not handle it further.
    return true;
}

// --- dialogs -----------------------------------------------------------------------------------

int QtMainWindow::runDialog(int id, dialogs::DialogProcedure& procedure)
{
    // Without a resource library or the dialog's template, nothing is shown and the result is
    // Cancel.
    const reslib::DialogTemplate* dialog = m_resources ? m_resources->dialog(id) : nullptr;
    if (!dialog)
        return dialogs::DialogHost::Cancel;
    QtDialogHost host(*dialog, procedure, this);
    // The host is initialised from the template and procedure before it runs modally; exec's
    // result is returned.
    host.initialise();
    return host.exec();
}

std::unique_ptr<dialogs::DialogHost> QtMainWindow::openDialog(int id, dialogs::DialogProcedure& procedure)
{
    const reslib::DialogTemplate* dialog = m_resources ? m_resources->dialog(id) : nullptr;
    if (!dialog)
        return nullptr;
    auto host = std::make_unique<QtDialogHost>(*dialog, procedure, this);
    // The dialog is modeless; the caller owns the host, so it lives only as long as the returned
    // pointer.
    host->setModal(false);
    host->initialise();
    host->show();
    return host;
}

// --- events of the window ----------------------------------------------------------------------

void QtMainWindow::closeEvent(QCloseEvent* event)
{
    // When the program is quitting or has no logic, the close goes ahead.
    if (m_quitting || !m_logic) {
        event->accept();
        return;
    }
    // The close box asks the logic, which may ask the user; it ends the program itself.
    event->ignore();
    m_logic->onSysClose();
}

void QtMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_logic)
        return;
    const auto* change = static_cast<const QWindowStateChangeEvent*>(event);
    if (isMinimized()) {
        // The window lives in the tray while it is minimised; hiding it inside the state change
        // would confuse the window manager, so it happens right after.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The state is checked again, because the window may have been restored before the
                // queued call runs.
                if (m_logic && isMinimized())
                    m_logic->onMinimise();
            },
            Qt::QueuedConnection);
    } else if ((change->oldState() & Qt::WindowMinimized) && isVisible()) {
        m_logic->onRestore();
    }
}

void QtMainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Moves of a hidden window are not reported.
    if (m_logic && isVisible())
        m_logic->onMove();
}

void QtMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Only a size the user made by hand switches to free sizing; the sizes the program asks
    // for come back from the window system as well.
    if (m_logic && isVisible() && event->spontaneous() && event->size() != m_requestedSize
        && event->oldSize().isValid()) {
        // The new size becomes the reference, so the same size reported again does not count a
        // second time.
        m_requestedSize = event->size();
        m_logic->onSizing();
    }
}

} // namespace ui

// The extra caller display's window on a private X display (Xvfb): what it draws (checked in
// the grabbed client area, pixel by pixel), its sizes and window flags, and when it counts as
// open.

#include "support/qtapplicationenvironment.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "ui/qtextradisplay.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {

using Background = mainwindow::ExtraDisplayOptions::Background;
using Size = mainwindow::ExtraDisplayContent::Size;

char programName[] = "test_ui_gui";
// gtest takes ownership of the environment and runs its setup before any test. Registering it
// during static initialisation means every test below finds the display and application ready.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new testsupport::QtApplicationEnvironment(programName));

using testsupport::settle;

// Polls `done` and, between checks, lets Qt handle events for up to 10 ms, then sleeps 2 ms. It
// returns false once the deadline passes with `done` still false. Because `done` is checked first,
// a condition that already holds returns true at once, without processing any events.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3s)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // The steady clock is used, so changes to the wall clock cannot shorten or stretch the
        // timeout.
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Every test starts from this content: a number line and a name line, with all other fields left
// at the content's defaults until a test overrides them.
mainwindow::ExtraDisplayContent callContent()
{
    mainwindow::ExtraDisplayContent content;
    content.numberLine = "0301234567";
    content.nameLine = "Hanse GmbH";
    return content;
}

// Converting to RGB32 makes the pixel comparisons against the opaque colour constants independent
// of the format that grab returns.
QImage grab(const ui::QtExtraDisplay& display)
{
    return display.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int pixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

// The order is top left, top right, bottom left, bottom right. The tests take these four pixels to
// show nothing but the background.
std::vector<QColor> corners(const QImage& image)
{
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    return { image.pixelColor(0, 0), image.pixelColor(right, 0), image.pixelColor(0, bottom),
        image.pixelColor(right, bottom) };
}

QRect upperHalf(const QImage& image)
{
    return { 0, 0, image.width(), image.height() / 2 };
}
QRect lowerHalf(const QImage& image)
{
    // For an odd height the middle row goes to the lower half. With a height of 101, the upper
    // half is rows 0..49 and the lower half is rows 50..100, so no row is dropped.
    return { 0, image.height() / 2, image.width(), image.height() - image.height() / 2 };
}

QColor standardBackground(const ui::QtExtraDisplay& display)
{
    // The palette's Window colour is what the tests expect whenever the display falls back to its
    // standard background.
    return display.window()->palette().color(QPalette::Window);
}

// These are opaque pure colours. In the display's 0x00BBGGRR layout, Red is 0x000000FF and Blue is
// 0x00FF0000.
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Yellow(255, 255, 0);

// A bitmap file of `size` in one colour, with `paint` drawing on it before it is saved.
std::string writeBitmap(const std::filesystem::path& path, QSize size, const QColor& colour,
    const std::function<void(QPainter&)>& paint = {})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (paint) {
        QPainter painter(&image);
        paint(painter);
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. A failed save is recorded and the path is still returned.
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
    return path.string();
}

TEST(QtExtraDisplay, ColoursOfBackgroundAndTextAreDrawnOrFallBackToTheStandardOnes)
{
    // Colours are 0x00BBGGRR; bit 31 stands for the standard colour. An invalid expected colour
    // means the palette's own.
    struct Case {
        const char* name;
        Background background;
        std::uint32_t back;
        std::uint32_t text;
        QColor expectedBack;
        QColor expectedText;
    };
    // The second case gives green as its background, but the Standard background ignores it; its
    // text 0x0000FFFF (red and green full) is yellow. The third case sets bit 31 on both colours,
    // so the red and blue in the low bits are not used.
    const Case cases[] = {
        { "own colours", Background::OwnColour, 0x000000FF, 0x00FF0000, Red, Blue },
        { "standard background keeps its colour", Background::Standard, 0x0000FF00, 0x0000FFFF, {}, Yellow },
        { "bit 31 means standard", Background::OwnColour, 0x800000FF, 0x80FF0000, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::QtExtraDisplay display;
        auto content = callContent();
        content.background = c.background;
        content.backColour = c.back;
        content.textColour = c.text;
        display.show(content);

        const QColor back = c.expectedBack.isValid() ? c.expectedBack : standardBackground(display);
        const QColor text = c.expectedText.isValid()
            ? c.expectedText
            : display.window()->palette().color(QPalette::WindowText);
        // If the background and text colours were equal, the pixel counts below could not tell the
        // letters from the background.
        ASSERT_NE(back, text);
        const QImage image = grab(display);
        for (const QColor& corner : corners(image))
            EXPECT_EQ(corner, back);
        // Both lines are drawn, each in its own half of the window.
        EXPECT_GT(pixelsOf(image, upperHalf(image), text), 50);
        EXPECT_GT(pixelsOf(image, lowerHalf(image), text), 50);
    }
}

TEST(QtExtraDisplay, TextsAreWindows1252)
{
    ui::QtExtraDisplay display;
    auto content = callContent();
    // 0xFC is ü, 0x80 is € and 0xDF is ß in Windows-1252. 0x80 is the byte that a Latin-1 reading
    // would turn into a control character instead of the euro sign.
    content.numberLine = "0301234567->B\xfcro";
    // The literal is split after \xdf because a hex escape takes every following hex digit, so
    // \xdfe would be read as one escape.
    content.nameLine = "M\xfcller \x80 Stra\xdf"
                       "e";
    display.show(content);
    EXPECT_EQ(display.numberText(), QStringLiteral(u"0301234567->Büro"));
    EXPECT_EQ(display.nameText(), QStringLiteral(u"Müller € Straße"));
}

TEST(QtExtraDisplay, TheThreeSizesGiveThreeWindowSizes)
{
    const std::pair<Size, QSize> sizes[] = {
        { Size::Large, { ui::QtExtraDisplay::LargeWidth, ui::QtExtraDisplay::LargeHeight } },
        { Size::Medium, { ui::QtExtraDisplay::MediumWidth, ui::QtExtraDisplay::MediumHeight } },
        { Size::Small, { ui::QtExtraDisplay::SmallWidth, ui::QtExtraDisplay::SmallHeight } },
    };
    // The sizes run from largest to smallest. Each must be strictly smaller than the one before in
    // both width and height; the first only has to fall below this 10000×10000 start.
    QSize previous(10000, 10000);
    for (const auto& [size, expected] : sizes) {
        SCOPED_TRACE(expected.width());
        ui::QtExtraDisplay display;
        auto content = callContent();
        content.size = size;
        display.show(content);
        EXPECT_EQ(display.window()->size(), expected);
        // The grabbed image has the window's size too, so the client area fills the whole window.
        EXPECT_EQ(grab(display).size(), expected);
        EXPECT_LT(expected.width(), previous.width());
        EXPECT_LT(expected.height(), previous.height());
        previous = expected;
    }
}

TEST(QtExtraDisplay, ALongLineInTheDefaultFontStaysInsideTheWindow)
{
    ui::QtExtraDisplay display;
    auto content = callContent();
    content.size = Size::Small;
    // 0x00FF0000 is blue in this layout, so the letters are counted as Blue pixels.
    content.textColour = 0x00FF0000;
    content.nameLine = "Hanse Import-Export GmbH & Co. KG, Niederlassung Hamburg-Altona";
    display.show(content);

    const QImage image = grab(display);
    const QRect lower = lowerHalf(image);
    // Checks first that the long line was drawn at all, so that the empty edge columns below
    // cannot pass just because nothing was drawn.
    EXPECT_GT(pixelsOf(image, lower, Blue), 20);
    // Nothing is cut at either edge: the outermost columns hold no part of a letter.
    for (int x : { 0, 1, image.width() - 2, image.width() - 1 })
        EXPECT_EQ(pixelsOf(image, QRect(x, lower.top(), 1, lower.height()), Blue), 0) << x;
}

TEST(QtExtraDisplay, ASmallBitmapIsStretchedOverTheWindowAndTheTextDrawnOverIt)
{
    testsupport::TempDir dir;
    const std::string path = writeBitmap(dir / "tiny.bmp", { 2, 2 }, Green);
    // The second name below, a bare "tiny.bmp", is looked up in the directory given by this
    // variable for as long as `programDir` lives.
    testsupport::ScopedEnv programDir("TARVOLIN_DIR", dir.path().string());
    // A name without a directory is a file of the program directory.
    for (const std::string& name : { path, std::string("tiny.bmp") }) {
        SCOPED_TRACE(name);
        ui::QtExtraDisplay display;
        auto content = callContent();
        content.background = Background::Bitmap;
        content.bitmap = name;
        // Red background: the check below that no red pixel appears anywhere shows that this
        // colour is not painted under the bitmap.
        content.backColour = 0x000000FF; // not used with a bitmap
        content.textColour = 0x00FF0000;
        display.show(content);

        ASSERT_TRUE(display.hasBitmap());
        const QImage image = grab(display);
        for (const QColor& corner : corners(image))
            EXPECT_EQ(corner, Green);
        EXPECT_GT(pixelsOf(image, upperHalf(image), Blue), 50);
        // The text has no background box: the bitmap shows right beside the letters.
        EXPECT_EQ(pixelsOf(image, image.rect(), Red), 0);
        // A point two pixels from the left edge, in the middle of the upper half, still shows the
        // bitmap's green.
        EXPECT_EQ(image.pixelColor(2, image.height() / 4), Green);
    }
}

TEST(QtExtraDisplay, ABitmapAsLargeAsTheWindowIsDrawnUnscaledFromTheTopLeft)
{
    testsupport::TempDir dir;
    const int width = ui::QtExtraDisplay::MediumWidth;
    const int height = ui::QtExtraDisplay::MediumHeight;
    // Red where the window is, blue beyond it, a yellow pixel at the top left corner.
    const std::string path
        = writeBitmap(dir / "large.bmp", { width + 40, height + 30 }, Blue, [&](QPainter& p) {
              p.fillRect(0, 0, width, height, Red);
              p.fillRect(0, 0, 1, 1, Yellow);
          });
    ui::QtExtraDisplay display;
    auto content = callContent();
    content.size = Size::Medium;
    content.background = Background::Bitmap;
    content.bitmap = path;
    // With both lines empty, no text covers the pixels checked below.
    content.numberLine.clear();
    content.nameLine.clear();
    display.show(content);

    const QImage image = grab(display);
    ASSERT_EQ(image.size(), QSize(width, height));
    // The yellow marker at (0,0) with red at (1,0) shows the bitmap is neither shifted nor scaled.
    // Finding no blue anywhere shows the part beyond the window is cut off rather than shrunk into
    // view.
    EXPECT_EQ(image.pixelColor(0, 0), Yellow);
    EXPECT_EQ(image.pixelColor(1, 0), Red);
    EXPECT_EQ(image.pixelColor(width - 1, height - 1), Red);
    EXPECT_EQ(pixelsOf(image, image.rect(), Blue), 0);
}

TEST(QtExtraDisplay, ABitmapThatCannotBeLoadedLeavesTheStandardBackground)
{
    testsupport::TempDir dir;
    // This file begins like a bitmap but holds no image data.
    std::ofstream(dir / "broken.bmp") << "BM this is no bitmap";
    for (const std::string& name :
        { (dir / "missing.bmp").string(), (dir / "broken.bmp").string(), std::string() }) {
        SCOPED_TRACE(name);
        ui::QtExtraDisplay display;
        auto content = callContent();
        content.background = Background::Bitmap;
        content.bitmap = name;
        content.textColour = 0x00FF0000;
        display.show(content);

        // A bitmap that fails to load still leaves the window open, with the text drawn on the
        // standard background.
        EXPECT_TRUE(display.isOpen());
        EXPECT_FALSE(display.hasBitmap());
        const QImage image = grab(display);
        for (const QColor& corner : corners(image))
            EXPECT_EQ(corner, standardBackground(display));
        EXPECT_GT(pixelsOf(image, upperHalf(image), Blue), 50);
    }
}

TEST(QtExtraDisplay, WindowOptionsBecomeWindowFlags)
{
    struct Case {
        bool alwaysOnTop, noCaption, noButtons;
    };
    // The cases are all options off, each option alone, and all options on.
    const Case cases[] = { { false, false, false }, { true, false, false }, { false, true, false },
        { false, false, true }, { true, true, true } };
    for (const Case& c : cases) {
        // The trace shows the three options as digits, e.g. "100" for always-on-top alone.
        SCOPED_TRACE(testing::Message() << c.alwaysOnTop << c.noCaption << c.noButtons);
        ui::QtExtraDisplay display;
        auto content = callContent();
        content.alwaysOnTop = c.alwaysOnTop;
        content.noCaption = c.noCaption;
        content.noButtons = c.noButtons;
        display.show(content);

        const QWidget* window = display.window();
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarvolin"));
        EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), c.alwaysOnTop);
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.noCaption);
        // With Qt::CustomizeWindowHint only the hints that are set are shown: here the title.
        EXPECT_EQ(flags.testFlag(Qt::CustomizeWindowHint), c.noButtons);
        // The button hints are only checked when buttons are to be hidden; otherwise whatever Qt
        // sets by default is accepted.
        if (c.noButtons) {
            EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
        }
    }
}

// The window's _NET_WM_USER_TIME (EWMH), through which a window manager decides whether a new
// window gets the focus: 0 means "not from the user", so it does not. Empty when the window does
// not have the property.
std::optional<std::uint32_t> userTime(const QWidget& window)
{
    // Opens a separate XCB connection to the display named by DISPLAY. xcb_connect returns a
    // connection object even on failure, which is why the error is checked here and xcb_disconnect
    // is called unconditionally below.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::optional<std::uint32_t> result;
    if (xcb_connection_has_error(connection) == 0) {
        const char name[] = "_NET_WM_USER_TIME";
        // With only_if_exists set to 1, an atom nobody has created comes back as XCB_ATOM_NONE. In
        // that case no window can carry the property, and the result stays empty.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            // Reads one 32-bit CARDINAL from offset 0 without deleting the property.
            xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
                xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), atom->atom,
                    XCB_ATOM_CARDINAL, 0, 1),
                nullptr);
            // The value length is in bytes: one 32-bit item gives format 32 and 4 bytes. Anything
            // else leaves the result empty.
            if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
                result = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            // Both replies are malloc'd by XCB and freed here; free of a null pointer does
            // nothing.
            std::free(reply);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return result;
}

TEST(QtExtraDisplay, OpeningDoesNotTakeTheFocusFromTheUsersWindow)
{
    QWidget work;
    work.setWindowTitle(QStringLiteral("work"));
    work.resize(200, 100);
    work.show();
    work.activateWindow();
    // The user's window must really be active first; otherwise the check below could not show that
    // the display left the focus alone.
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &work; }));

    ui::QtExtraDisplay display;
    display.show(callContent());
    ASSERT_TRUE(runUntil([&] { return display.window()->isVisible(); }));
    // Gives the window manager time to act on the new window before the focus is checked.
    settle(300ms);
    EXPECT_EQ(QApplication::activeWindow(), &work);
    // An empty optional compares unequal to 0u, so this also fails when the property is missing.
    EXPECT_EQ(userTime(*display.window()), 0u);
}

TEST(QtExtraDisplay, ShowingAgainUpdatesTheOneWindow)
{
    ui::QtExtraDisplay display;
    auto first = callContent();
    first.background = Background::OwnColour;
    first.backColour = 0x000000FF;
    display.show(first);
    QWidget* window = display.window();

    // Another call with other options: the flags change too, which makes Qt re-create the
    // window hidden; it must still be on the screen afterwards.
    auto second = callContent();
    second.size = Size::Small;
    second.nameLine = "Second caller";
    second.background = Background::OwnColour;
    second.backColour = 0x00FF0000;
    second.alwaysOnTop = true;
    second.noCaption = true;
    display.show(second);
    settle();

    // The same widget object is still in use, not a new window.
    EXPECT_EQ(display.window(), window);
    EXPECT_TRUE(display.isOpen());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->size(), QSize(ui::QtExtraDisplay::SmallWidth, ui::QtExtraDisplay::SmallHeight));
    EXPECT_EQ(display.nameText(), QStringLiteral("Second caller"));
    // The second content's colour 0x00FF0000 is blue, so the corners show the update was drawn.
    for (const QColor& corner : corners(grab(display)))
        EXPECT_EQ(corner, Blue);
    // Only visible top-level widgets are counted. Exactly one shows that no second window appeared
    // beside the updated one.
    int visible = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        visible += widget->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
}

TEST(QtExtraDisplay, ClosedByTheProgramOrByTheUserItIsNoLongerOpen)
{
    ui::QtExtraDisplay display;
    EXPECT_FALSE(display.isOpen());
    display.show(callContent());
    EXPECT_TRUE(display.isOpen());

    display.close();
    EXPECT_FALSE(display.isOpen());
    EXPECT_FALSE(display.window()->isVisible());
    // A refresh after the program has closed the display must not bring it back.
    display.refresh();
    settle();
    EXPECT_FALSE(display.isOpen());

    // The user closes it with the window manager. The program goes on even when the display was
    // its only window on the screen (its main window may sit in the tray).
    display.show(callContent());
    ASSERT_TRUE(runUntil([&] { return display.window()->isVisible(); }));
    // With this set, closing the last visible window would end QApplication::exec.
    QApplication::setQuitOnLastWindowClosed(true);
    // Run from inside the event loop: the display is closed at once, and the loop is ended with
    // code 7 after 500 ms. If exec returns another code, closing the display quit the application
    // first.
    QTimer::singleShot(0, [&] { EXPECT_TRUE(display.window()->close()); });
    QTimer::singleShot(500, [] { QApplication::exit(7); });
    const int exitCode = QApplication::exec();
    // Reset so that later tests run with the setting as it was.
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_EQ(exitCode, 7) << "the application quit when the display closed";
    EXPECT_FALSE(display.isOpen());

    // After the user has closed it, showing it again opens it once more.
    display.show(callContent());
    EXPECT_TRUE(display.isOpen());
}

} // namespace

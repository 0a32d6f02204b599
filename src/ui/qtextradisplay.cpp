#include "ui/qtextradisplay.h"

#include "platform/programdirectory.h"
#include "ui/colourref.h"
#include "ui/logfontconversion.h"
#include "ui/windows1252.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace ui {

namespace {

using Size = mainwindow::ExtraDisplayContent::Size;
using Background = mainwindow::ExtraDisplayOptions::Background;

// Space kept free on either side of a text line, so that a line that only just fits does not
// touch the window's edge.
constexpr int TextMargin = 6;
// The smallest pixel size the default font is shrunk to for a long line; below it the line is
// cut short instead.
constexpr int MinimumPixelSize = 10;

QSize clientSize(Size size)
{
    switch (size) {
    case Size::Medium:
        return { QtExtraDisplay::MediumWidth, QtExtraDisplay::MediumHeight };
    case Size::Small:
        return { QtExtraDisplay::SmallWidth, QtExtraDisplay::SmallHeight };
    case Size::Large:
        break;
    }
    return { QtExtraDisplay::LargeWidth, QtExtraDisplay::LargeHeight };
}

// Each line gets half of the client height; the default letters fill half of that.
int defaultPixelSize(Size size)
{
    return clientSize(size).height() / 4;
}

Qt::WindowFlags flagsFor(const mainwindow::ExtraDisplayContent& content)
{
    Qt::WindowFlags flags = Qt::Window;
    if (content.noButtons)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (content.noCaption)
        flags |= Qt::FramelessWindowHint;
    if (content.alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// A relative bitmap name means a file in the program directory, where all of the program's
// files live; the working directory of a desktop program is nothing the user chose.
QString bitmapPath(const std::string& name)
{
    const QString path = fromWindows1252(name);
    const std::filesystem::path asPath(path.toStdString());
    if (asPath.is_absolute())
        return path;
    return QString::fromStdString((platform::programDirectory() / asPath).string());
}

} // namespace

// The client area of the display. It keeps what show() prepared (fonts fitted to the lines, the
// bitmap scaled to the window once), so that the repaint on every tick of the ringing animation
// only copies pixels and draws two lines.
class ExtraDisplayWidget final : public QWidget {
public:
    ExtraDisplayWidget()
    {
        setWindowTitle(QStringLiteral("Tarvolin"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Closing the display is not closing the program, even when the main window sits in the
        // tray and this is the only window on the screen.
        setAttribute(Qt::WA_QuitOnClose, false);
    }

    void setContent(const mainwindow::ExtraDisplayContent& content)
    {
        const QSize size = clientSize(content.size);
        setFixedSize(size);
        m_number = fromWindows1252(content.numberLine);
        m_name = fromWindows1252(content.nameLine);
        m_textColour = colourOfRef(content.textColour);
        m_backColour
            = content.background == Background::OwnColour ? colourOfRef(content.backColour) : std::nullopt;

        m_bitmap = QPixmap();
        if (content.background == Background::Bitmap && !content.bitmap.empty()) {
            // A file that is missing or no image leaves the standard background: the display of
            // a call is no place to complain about a setting.
            const QImage image(bitmapPath(content.bitmap));
            if (!image.isNull()) {
                const auto placement = mainwindow::BitmapPlacement::For(
                    image.width(), image.height(), size.width(), size.height());
                m_bitmap = QPixmap::fromImage(placement.stretched
                        ? image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        : image.copy(0, 0, size.width(), size.height()));
            }
        }

        const QFont font = QtExtraDisplay::fontFor(content.font, content.size);
        const bool fitting = content.font.isDefault();
        m_numberFont = fitted(font, m_number, fitting, size.width());
        m_nameFont = fitted(font, m_name, fitting, size.width());
        update();
    }

    const QString& number() const { return m_number; }
    const QString& name() const { return m_name; }
    bool hasBitmap() const { return !m_bitmap.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_backColour.value_or(palette().color(QPalette::Window)));
        if (!m_bitmap.isNull())
            painter.drawPixmap(0, 0, m_bitmap);

        // Text is drawn without a background of its own, so the bitmap shows between the letters.
        painter.setPen(m_textColour.value_or(palette().color(QPalette::WindowText)));
        const int upper = height() / 2;
        drawLine(painter, QRect(0, 0, width(), upper), m_numberFont, m_number);
        drawLine(painter, QRect(0, upper, width(), height() - upper), m_nameFont, m_name);
    }

private:
    static void drawLine(QPainter& painter, const QRect& area, const QFont& font, const QString& text)
    {
        painter.setFont(font);
        const QRect inner = area.adjusted(TextMargin, 0, -TextMargin, 0);
        // A line that is still too wide keeps its beginning (the area code, the surname) and
        // loses its end, rather than both ends as plain centring would.
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, inner.width());
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }

    // The default font shrinks until the line fits the window; a font the user chose is kept.
    static QFont fitted(QFont font, const QString& text, bool shrink, int clientWidth)
    {
        if (!shrink)
            return font;
        const int available = clientWidth - 2 * TextMargin;
        while (font.pixelSize() > MinimumPixelSize && QFontMetrics(font).horizontalAdvance(text) > available)
            font.setPixelSize(font.pixelSize() - 1);
        return font;
    }

    QString m_number;
    QString m_name;
    QFont m_numberFont;
    QFont m_nameFont;
    std::optional<QColor> m_textColour;
    std::optional<QColor> m_backColour;
    QPixmap m_bitmap;
};

QtExtraDisplay::QtExtraDisplay()
    : m_widget(std::make_unique<ExtraDisplayWidget>())
{
}

QtExtraDisplay::~QtExtraDisplay() = default;

void QtExtraDisplay::show(const mainwindow::ExtraDisplayContent& content)
{
    // Changing the flags of a shown window re-creates it hidden, so they are set only when they
    // differ, and the window is shown again below.
    const Qt::WindowFlags flags = flagsFor(content);
    if (m_widget->windowFlags() != flags)
        m_widget->setWindowFlags(flags);
    m_widget->setContent(content);

    if (!m_placed) {
        // The first time in the middle of the screen; after that where the user has put it.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), m_widget->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_widget->move(frame.topLeft());
        }
        m_placed = true;
    }
    if (!m_widget->isVisible())
        m_widget->show();
    m_widget->raise();
}

void QtExtraDisplay::refresh()
{
    m_widget->update();
}

void QtExtraDisplay::close()
{
    m_widget->hide();
}

bool QtExtraDisplay::isOpen() const
{
    return m_widget->isVisible();
}

QWidget* QtExtraDisplay::window() const
{
    return m_widget.get();
}

QString QtExtraDisplay::numberText() const
{
    return m_widget->number();
}

QString QtExtraDisplay::nameText() const
{
    return m_widget->name();
}

bool QtExtraDisplay::hasBitmap() const
{
    return m_widget->hasBitmap();
}

QFont QtExtraDisplay::fontFor(const callerdata::LogFont& font, mainwindow::ExtraDisplayContent::Size size)
{
    QFont result = QApplication::font();
    result.setPixelSize(defaultPixelSize(size));
    if (font.isDefault()) {
        result.setBold(true);
        return result;
    }
    return fontOfLogFont(font, result, clientSize(size).height());
}

} // namespace ui

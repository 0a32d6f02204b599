#pragma once

#include "mainwindow/extradisplay.h"

#include <QFont>
#include <QString>
#include <memory>

class QWidget;

namespace ui {

class ExtraDisplayWidget;

// The extra caller display on the screen: a top-level window of its own that shows the caller's
// number line and name in large letters over a plain, coloured or bitmap background. It opens
// without taking the keyboard focus from whatever the user is working in, since it appears
// unasked whenever a call comes in.
class QtExtraDisplay final : public mainwindow::ExtraDisplayView {
public:
    // Client sizes of the three window sizes, large to small.
    static constexpr int LargeWidth = 480, LargeHeight = 160;
    static constexpr int MediumWidth = 360, MediumHeight = 120;
    static constexpr int SmallWidth = 240, SmallHeight = 80;

    QtExtraDisplay();
    ~QtExtraDisplay() override;
    QtExtraDisplay(const QtExtraDisplay&) = delete;
    QtExtraDisplay& operator=(const QtExtraDisplay&) = delete;

    // ExtraDisplayView
    void show(const mainwindow::ExtraDisplayContent& content) override;
    void refresh() override;
    void close() override;
    bool isOpen() const override;

    // The window itself (also while it is closed), for tests and for the program's shutdown.
    QWidget* window() const;
    // The texts as they are drawn, converted from Windows-1252.
    QString numberText() const;
    QString nameText() const;
    // Whether the configured bitmap could be loaded and is drawn as the background.
    bool hasBitmap() const;

    // The font of `font`, or the display's own default for the size when it is all zero. A
    // positive height is a cell height (ascent plus descent), a negative one the character
    // height, both in pixels, as a Windows LOGFONT has it.
    static QFont fontFor(const callerdata::LogFont& font, mainwindow::ExtraDisplayContent::Size size);

private:
    std::unique_ptr<ExtraDisplayWidget> m_widget;
    bool m_placed = false;
};

} // namespace ui

#pragma once

#include "mainwindow/appearancechooser.h"

class QWidget;

namespace ui {

// The desktop's colour and font dialogs (QColorDialog, QFontDialog) over a parent window.
class QtAppearanceChooser final : public mainwindow::AppearanceChooser {
public:
    explicit QtAppearanceChooser(QWidget* parent)
        : m_parent(parent)
    {
    }

    std::optional<std::uint32_t> chooseColour(std::uint32_t current) override;
    std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont& current) override;

private:
    QWidget* m_parent;
};

} // namespace ui

#pragma once

#include "dialogs/liststylechooser.h"

class QWidget;

namespace ui {

// The list options' choosers as Qt's font and colour dialogs over the main window.
class QtListStyleChooser final : public dialogs::ListStyleChooser {
public:
    explicit QtListStyleChooser(QWidget* parent)
        : m_parent(parent)
    {
    }

    std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont& current) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t current) override;

private:
    QWidget* m_parent;
};

} // namespace ui

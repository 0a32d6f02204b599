#pragma once

#include "platform/messagebox.h"

class QWidget;

namespace ui {

// The program's message boxes as Qt message boxes, over the main window once it exists.
class QtMessageBox final : public platform::MessageBox {
public:
    void setParent(QWidget* parent) { m_parent = parent; }

    platform::MessageAnswer show(std::string_view text, std::string_view caption, platform::MessageIcon icon,
        platform::MessageButtons buttons) override;

private:
    QWidget* m_parent = nullptr;
};

} // namespace ui

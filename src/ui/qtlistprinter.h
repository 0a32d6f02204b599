#pragma once

#include "mainwindow/listprinter.h"

#include <QFont>
#include <functional>

class QPrinter;
class QWidget;

namespace ui {

// Prints through Qt Print Support: the desktop's print dialog chooses the printer, or a PDF
// file. Each page has the title at its top; the lines follow in the list's font, each column
// (the text between tabs) at the same place on every line of the page, a new page whenever the
// page is full.
class QtListPrinter final : public mainwindow::ListPrinter {
public:
    // Sets the printer up for a print; false when the user cancelled.
    using Setup = std::function<bool(QPrinter&)>;

    // With no setup, the desktop's print dialog asks the user.
    explicit QtListPrinter(QWidget* parent, Setup setup = {});

    bool print(const std::string& title, const std::vector<std::string>& lines,
        const callerdata::LogFont& font) override;

    // Draws the pages onto a printer that is set up.
    static bool render(
        QPrinter& printer, const QString& title, const std::vector<std::string>& lines, const QFont& font);

private:
    QWidget* m_parent;
    Setup m_setup;
};

} // namespace ui

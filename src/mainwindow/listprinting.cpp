/*
 * Turns the print command into a choice dialog, a set of text lines and one printer call. The
 * constructor makes run the window's handler for command::PrintList. run offers the selected-line
 * choice only for an in-range selection, and the directory choice only for a non-empty directory.
 * LinesOf then builds tab-separated lines, which the ListPrinter prints inside the window's modal
 * scope.
 */
#include "mainwindow/listprinting.h"

#include "callerdata/callerdirectory.h"
#include "callerdata/settings.h"
#include "mainwindow/listprinter.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/commandids.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace mainwindow {

namespace {
constexpr int TitleId = 101; // "Tarvolin"
}

ListPrinting::ListPrinting(
    MainWindow& window, MainWindowView& view, const callerdata::Settings& settings, ListPrinter& printer)
    : m_window(window)
    , m_view(view)
    , m_settings(settings)
    , m_printer(printer)
{
    window.setCommandHandler(command::PrintList, [this](const Command&) { run(); });
}

std::vector<std::string> ListPrinting::LinesOf(dialogs::PrintDialog::Choice choice) const
{
    std::vector<std::string> lines;
    switch (choice) {
    case dialogs::PrintDialog::Choice::WholeList:
        for (int i = 0; i < m_view.listCount(); ++i)
            lines.push_back(m_view.listLine(i));
        break;
    case dialogs::PrintDialog::Choice::SelectedLine:
        // A selection of -1 or one past the last line adds nothing, so run returns without
        // printing.
        if (const int selection = m_view.listSelection(); selection >= 0 && selection < m_view.listCount())
            lines.push_back(m_view.listLine(selection));
        break;
    case dialogs::PrintDialog::Choice::Directory: {
        const callerdata::CallerDirectory& directory = m_settings.directory();
        for (std::size_t i = 0; i < directory.count(); ++i) {
            const callerdata::CallerEntry& entry = directory.entry(i);
            std::string line = std::string(entry.number()) + "\t" + std::string(entry.name());
            // Any nonzero Reject adds a third column; other entries have two.
            if (entry.Reject != 0)
                line += "\tX";
            lines.push_back(std::move(line));
        }
        break;
    }
    }
    return lines;
}

void ListPrinting::run()
{
    const int selection = m_view.listSelection();
    dialogs::PrintDialog dialog(
        selection >= 0 && selection < m_view.listCount(), !m_settings.directory().empty());
    if (m_window.runDialog(dialogs::PrintDialog::TemplateId, dialog) != dialogs::DialogHost::Ok)
        return;
    const std::vector<std::string> lines = LinesOf(dialog.choice());
    // An empty whole list yields no lines, so the printer and its dialog are skipped.
    if (lines.empty())
        return;
    // runModal counts the print as an open modal, so a quit request that arrives meanwhile waits
    // until it ends; print's false result is ignored.
    m_window.runModal(
        [&] { m_printer.print(platform::services().strings->text(TitleId), lines, m_settings.ListFont); });
}

} // namespace mainwindow

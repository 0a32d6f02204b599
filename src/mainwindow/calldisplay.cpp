/*
 * Keeps the main window's list box in step with the CallList: each call is completed by the
 * CallBuilder before its line is formatted, the shared number column width lives in m_numberWidth,
 * and the list commands, status bar fields and tray tip follow the list's content. showAppended is
 * the cheap path for one new call, and it falls back to rebuild whenever the new number is wider
 * than the current column.
 */
#include "mainwindow/calldisplay.h"

#include "callerdata/settings.h"
#include "mainwindow/callstatustext.h"
#include "mainwindow/mainwindowview.h"
#include "monitor/callbuilder.h"
#include "monitor/calllist.h"
#include "monitor/commandids.h"

#include <algorithm>

namespace mainwindow {

CallDisplay::CallDisplay(MainWindowView& view, monitor::CallList& list, callerdata::Settings& settings,
    monitor::CallBuilder& builder, ListLayout layout)
    : m_view(view)
    , m_list(list)
    , m_settings(settings)
    , m_builder(builder)
    , m_format(settings, layout)
{
}

std::optional<std::uint32_t> CallDisplay::lineColour(int index) const
{
    // The negative check comes before the cast; an index past the list's end, such as a waiting
    // line, gets the standard colour.
    if (index < 0 || static_cast<std::size_t>(index) >= m_list.count())
        return std::nullopt;
    return m_format.Colour(m_list.at(static_cast<std::size_t>(index)));
}

void CallDisplay::enableListCommands(bool enabled)
{
    for (int command : command::ListCommands)
        m_view.setMenuItemEnabled(command, enabled);
}

void CallDisplay::showAppended()
{
    if (m_list.empty())
        return;
    // A list that was empty (or cleared) starts again from the narrow column.
    if (m_list.count() == 1)
        m_numberWidth = CallLineFormat::EmptyListNumberWidth;
    callerdata::CallRecord& record = m_list.last();
    // The call is completed before it is measured, since the width check below reads the number as
    // the line will show it. With a column 9 wide, an 11-character number rebuilds every line at
    // width 11, while a 7-character one is just appended.
    m_builder.Complete(record);
    if (record.displayNumber().size() > m_numberWidth)
        rebuild();
    else
        m_view.addListLine(line(record));
    enableListCommands(true);
}

void CallDisplay::rebuild()
{
    const int selection = m_view.listSelection();
    for (std::size_t i = 0; i < m_list.count(); ++i)
        m_builder.Complete(m_list.at(i));
    m_numberWidth = CallLineFormat::NumberWidth(m_list);
    m_view.clearList();
    for (std::size_t i = 0; i < m_list.count(); ++i)
        m_view.addListLine(line(m_list.at(i)));
    const int count = m_view.listCount();
    if (selection >= 0 && count > 0)
        m_view.selectListLine(std::min(selection, count - 1));
    enableListCommands(count > 0);
}

void CallDisplay::refreshNames()
{
    for (std::size_t i = 0; i < m_list.count(); ++i)
        m_list.at(i).setCallerName("");
    rebuild();
}

void CallDisplay::selectLast()
{
    const int count = m_view.listCount();
    if (count > 0)
        m_view.selectListLine(count - 1);
    m_view.focusList();
}

void CallDisplay::showStatus()
{
    if (m_settings.ShowStatusLine == 0)
        return;
    m_view.setStatusText(MainWindowView::StatusCount, CallStatusText::CountText(m_list.count()));
    const int selection = m_view.listSelection();
    const callerdata::CallRecord* record = nullptr;
    // A selection outside the list leaves record null, so ForSelection gets neither a record nor a
    // directory entry.
    if (selection >= 0 && static_cast<std::size_t>(selection) < m_list.count())
        record = &m_list.at(static_cast<std::size_t>(selection));
    const auto* entry = record != nullptr ? record->directoryEntry(m_settings.directory()) : nullptr;
    const CallStatusText::Selection fields = CallStatusText::ForSelection(record, entry);
    m_view.setStatusText(MainWindowView::StatusText, fields.text);
    m_view.setStatusText(MainWindowView::StatusCalls, fields.calls);
}

std::string CallDisplay::trayTip() const
{
    if (m_list.empty())
        return m_view.title();
    return CallStatusText::TrayTip(m_list.last(), m_settings);
}

} // namespace mainwindow

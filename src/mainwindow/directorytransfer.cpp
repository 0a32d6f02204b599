/*
 * Runs the caller directory's CSV export and text import from the menu. Export writes
 * DirectoryExport's file into the program directory and reports how many entries it wrote. Import
 * asks for a file, shows a progress window for large files, merges the file through
 * DirectoryImport and reports how many entries were taken. Both set the wait cursor around the
 * work and report through the platform message box.
 */
#include "mainwindow/directorytransfer.h"

#include "base/textformat.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/directoryexport.h"
#include "callerdata/directoryimport.h"
#include "mainwindow/mainwindowview.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <system_error>
#include <vector>

namespace mainwindow {

DirectoryTransfer::DirectoryTransfer(
    MainWindowView& view, callerdata::CallerDirectory& directory, std::filesystem::path programDirectory)
    : m_view(view)
    , m_directory(directory)
    , m_programDirectory(std::move(programDirectory))
{
}

std::string DirectoryTransfer::text(int id)
{
    return platform::services().strings->text(id);
}

void DirectoryTransfer::ExportCsv()
{
    // An empty directory returns with no file written and no message shown.
    if (m_directory.empty())
        return;
    m_view.setWaitCursor(true);
    // nullopt means the file could not be written; otherwise the value is the number of entries
    // exported.
    const std::optional<std::size_t> exported = callerdata::DirectoryExport::ExportCsv(
        m_directory, m_programDirectory / callerdata::DirectoryExport::FileName, text(2076));
    m_view.setWaitCursor(false);

    platform::MessageBox& box = *platform::services().messageBox;
    if (!exported) {
        // The failure text joins four string-table entries in this order.
        box.show(text(2431) + text(2401) + text(2402) + text(2403), text(107),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
        return;
    }
    box.show(base::formatText(text(2435), { static_cast<std::int64_t>(*exported) }), text(100),
        platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

void DirectoryTransfer::ImportText()
{
    const std::optional<MainWindowView::ChosenFile> file
        = m_view.chooseFileToOpen(text(2436), { "CSV (*.csv)", text(1009) });
    if (!file)
        return;

    std::error_code error;
    // If the size cannot be read, the error is set and the file counts as small, so the import
    // runs without a progress window. A 300 KiB file reaches 262144 bytes and shows progress; a
    // 100 KiB file does not.
    const std::uint64_t size = std::filesystem::file_size(file->path, error);
    const bool large = !error && size >= ProgressThreshold;
    callerdata::DirectoryImport::Progress progress;
    if (large) {
        // The lambda holds file by reference. It is only called inside ImportText below, while
        // file is still alive.
        progress = [this, &file](std::uint64_t done, std::uint64_t total) {
            m_view.showProgress(file->displayName, done, total);
        };
    }
    m_view.setWaitCursor(true);
    const callerdata::DirectoryImport::Result result
        = callerdata::DirectoryImport::ImportText(m_directory, file->path, progress);
    // The progress window is closed only when it was opened, and before the wait cursor is reset.
    if (large)
        m_view.closeProgress();
    m_view.setWaitCursor(false);

    platform::MessageBox& box = *platform::services().messageBox;
    // opened is false when the file could not be opened; the warning names the file and gives no
    // count.
    if (!result.opened) {
        box.show(base::formatText(text(2437), { file->displayName }), text(107),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
        return;
    }
    // Also when nothing was taken: the user learns that the file held no entry of this format.
    box.show(base::formatText(text(2438), { static_cast<std::int64_t>(result.taken), file->displayName }),
        text(100), platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

} // namespace mainwindow

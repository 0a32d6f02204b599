#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace callerdata {
class CallerDirectory;
}

namespace mainwindow {

class MainWindowView;

// The menu commands that move the caller directory to and from text files: the export of the
// whole directory to Tarvolin.csv in the program directory, and the import of a file the user
// chooses. The file formats are DirectoryExport's and DirectoryImport's; this class asks,
// shows the wait cursor and the progress, and tells the outcome.
class DirectoryTransfer {
public:
    // An import file at least this large shows a progress window while it is read.
    static constexpr std::uint64_t ProgressThreshold = 256 * 1024;

    DirectoryTransfer(
        MainWindowView& view, callerdata::CallerDirectory& directory, std::filesystem::path programDirectory);

    // Writes Tarvolin.csv and says how many entries it held, or warns when it could not be
    // written. An empty directory writes nothing.
    void ExportCsv();
    // Asks for a file, merges its entries into the directory and says how many it took.
    void ImportText();

private:
    static std::string text(int id);

    MainWindowView& m_view;
    callerdata::CallerDirectory& m_directory;
    std::filesystem::path m_programDirectory;
};

} // namespace mainwindow

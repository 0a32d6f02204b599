#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace callerdata {

// A thin wrapper over one open file with the line reading and formatted writing that the
// program's text files need, and raw block access for its binary files. Texts are bytes
// (Windows-1252), passed through unchanged.
class LineFile {
public:
    enum class Mode {
        Read, // existing file, reading
        Create, // created or truncated, writing
        Append, // reading and writing, created when missing, positioned at the end
    };
    enum class Origin { Begin, Current, End };

    static constexpr std::size_t PrintBufferSize = 1024;

    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens `path`, closing a file that is open first. False when the file cannot be opened.
    bool Open(const std::filesystem::path& path, Mode mode);
    bool isOpen() const { return m_file != nullptr; }
    Mode mode() const { return m_mode; }

    // Reads one line into `buffer` as a zero-terminated text: bytes up to LF, or up to CR (the
    // byte after a CR is consumed without being looked at), or until the buffer holds
    // size - 1 bytes, in which case the rest of the line is what the next call reads. The
    // terminator is not stored. True only for a line that is not empty, so that a loop
    // `while (file.ReadLine(...))` ends at the first empty line as well as at the end of the file.
    bool ReadLine(std::span<char> buffer);
    // The same into a string; `size` counts the terminator as above (at most size - 1 bytes).
    bool ReadLine(std::string& line, std::size_t size);

    // Formats like printf into a buffer of 1024 bytes and writes the result; a longer result is
    // cut to 1023 bytes. False when the file cannot be written.
    bool Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Raw access. Read fills as much of `buffer` as the file still holds and returns the count.
    std::size_t Read(std::span<std::byte> buffer);
    bool Write(std::span<const std::byte> bytes);
    bool Write(std::string_view text);
    bool Seek(std::int64_t offset, Origin origin);
    // Hands everything written so far to the disk (fflush and fsync).
    bool Sync();
    // Closes the file; false when data still buffered could not be written.
    bool Close();

    // True when `path` names a file that can be opened for reading.
    static bool Exists(const std::filesystem::path& path);

    // The file a path stands for: the target of a symbolic link, otherwise the path itself.
    // Writing there keeps a link a link.
    static std::filesystem::path ResolveLink(const std::filesystem::path& path);

    // Replaces the whole contents of `path` (through a link, to the file it names). The bytes go
    // to a new file beside the old one (name + ".new", made anew, never through a link), are
    // synced, get the old file's permissions and only then take its place, so a full disk or a
    // crash while writing leaves the previous file whole instead of half a file. Where no file
    // can be made beside it (a directory that is not writable, a file that is), the file is
    // written in place instead. An existing file that is write-protected stays as it is: that
    // is what its owner protected it for. False when nothing was replaced.
    static bool ReplaceWhole(const std::filesystem::path& path, std::span<const std::byte> contents);

private:
    // Writes `contents` over the existing file `path` and cuts it to their length; a full disk
    // is found out before the first byte changes.
    static bool WriteInPlace(const std::filesystem::path& path, std::span<const std::byte> contents);

    std::FILE* m_file = nullptr;
    Mode m_mode = Mode::Read;
    std::array<char, PrintBufferSize> m_buffer {};
};

} // namespace callerdata

#include "callerdata/linefile.h"

#include "platform/filesystem.h"

#include <algorithm>
#include <cstdarg>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace callerdata {

LineFile::~LineFile()
{
    Close();
}

bool LineFile::Open(const std::filesystem::path& path, Mode mode)
{
    Close();
    switch (mode) {
    case Mode::Read:
        m_file = std::fopen(path.c_str(), "rbe");
        break;
    case Mode::Create:
        m_file = std::fopen(path.c_str(), "wbe");
        break;
    case Mode::Append: {
        // Not fopen's "a": that mode would force every write to the end even after a Seek.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        m_file = ::fdopen(fd, "r+b");
        if (!m_file) {
            ::close(fd);
            return false;
        }
        if (std::fseek(m_file, 0, SEEK_END) != 0) {
            Close();
            return false;
        }
        break;
    }
    }
    // A directory opens for reading on Linux but holds no file to read.
    struct stat info { };
    if (m_file && (::fstat(::fileno(m_file), &info) != 0 || S_ISDIR(info.st_mode)))
        Close();
    m_mode = mode;
    return m_file != nullptr;
}

bool LineFile::ReadLine(std::span<char> buffer)
{
    if (buffer.empty())
        return false;
    std::size_t length = 0;
    if (m_file) {
        while (length + 1 < buffer.size()) {
            int c = std::getc(m_file);
            if (c == EOF || c == '\n')
                break;
            if (c == '\r') {
                std::getc(m_file);
                break;
            }
            buffer[length++] = static_cast<char>(c);
        }
    }
    buffer[length] = '\0';
    return length > 0;
}

bool LineFile::ReadLine(std::string& line, std::size_t size)
{
    line.resize(std::max<std::size_t>(size, 1));
    bool result = ReadLine(std::span<char>(line.data(), line.size()));
    line.resize(std::char_traits<char>::length(line.c_str()));
    return result;
}

bool LineFile::Print(const char* format, ...)
{
    if (!m_file)
        return false;
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(m_buffer.data(), m_buffer.size(), format, args);
    va_end(args);
    if (length < 0)
        return false;
    auto size = std::min(static_cast<std::size_t>(length), m_buffer.size() - 1);
    return std::fwrite(m_buffer.data(), 1, size, m_file) == size;
}

std::size_t LineFile::Read(std::span<std::byte> buffer)
{
    if (!m_file || buffer.empty())
        return 0;
    return std::fread(buffer.data(), 1, buffer.size(), m_file);
}

bool LineFile::Write(std::span<const std::byte> bytes)
{
    if (!m_file)
        return false;
    return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
}

bool LineFile::Write(std::string_view text)
{
    return Write(std::as_bytes(std::span<const char>(text.data(), text.size())));
}

bool LineFile::Seek(std::int64_t offset, Origin origin)
{
    if (!m_file)
        return false;
    int whence = origin == Origin::Begin ? SEEK_SET : (origin == Origin::Current ? SEEK_CUR : SEEK_END);
    return ::fseeko(m_file, static_cast<off_t>(offset), whence) == 0;
}

bool LineFile::Sync()
{
    if (!m_file)
        return false;
    return std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
}

bool LineFile::Close()
{
    if (!m_file)
        return true;
    bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

bool LineFile::Exists(const std::filesystem::path& path)
{
    LineFile file;
    return file.Open(path, Mode::Read);
}

std::filesystem::path LineFile::ResolveLink(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        auto real = std::filesystem::canonical(path, error);
        if (!error)
            return real;
    }
    return path;
}

bool LineFile::ReplaceWhole(const std::filesystem::path& path, std::span<const std::byte> contents)
{
    namespace fs = std::filesystem;
    platform::FileSystem& files = platform::fileSystem();
    std::error_code error;
    const fs::path target = ResolveLink(path);
    const bool exists = fs::exists(target, error);
    if (exists && !files.writable(target))
        return false;

    // The temporary file is made anew each time: whatever stands under its name (left by a
    // crash, or a link planted there to make the program write elsewhere) goes first, and the
    // new one is created exclusively, so that its bytes land in a file of the program's own.
    fs::path temporary = target;
    temporary += ".new";
    files.remove(temporary);
    std::unique_ptr<platform::WritableFile> file = files.createNew(temporary);
    if (!file) {
        // No file can be made beside it (a directory that is not writable while the file is):
        // the file is written where it stands rather than not at all.
        return exists && WriteInPlace(target, contents);
    }
    bool ok = file->write(contents) && file->sync();
    if (ok && exists) {
        const auto permissions = fs::status(target, error).permissions();
        ok = !error && file->setPermissions(permissions);
    }
    ok = file->close() && ok;
    ok = ok && files.rename(temporary, target);
    if (!ok)
        files.remove(temporary);
    return ok;
}

bool LineFile::WriteInPlace(const std::filesystem::path& path, std::span<const std::byte> contents)
{
    std::unique_ptr<platform::WritableFile> file = platform::fileSystem().openExisting(path);
    if (!file)
        return false;
    // Room for the new contents comes first: a full disk then fails before a byte of the old
    // file is changed.
    if (!file->reserve(contents.size()))
        return false;
    const bool ok = file->write(contents) && file->truncate(contents.size()) && file->sync();
    return file->close() && ok;
}

} // namespace callerdata

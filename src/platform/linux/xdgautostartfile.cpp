/*
 * Writes and deletes the autostart entry at a path fixed when the object is made:
 * autostart/tarvolin.desktop under $XDG_CONFIG_HOME when that is absolute, else under
 * $HOME/.config. write() creates the directory, writes the text to a .new file beside the entry
 * and renames it over the entry. Each failure puts a message into `error` and returns false. With
 * neither variable usable the path stays empty, so write() fails and remove() succeeds with
 * nothing to do.
 */
#include "platform/linux/xdgautostartfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

std::filesystem::path configDirectory()
{
    // The XDG Base Directory Specification asks for an absolute path; a relative one is ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config";
    // An empty path tells the constructor that there is no directory to use.
    return {};
}

} // namespace

XdgAutostartFile::XdgAutostartFile()
{
    const auto config = configDirectory();
    if (!config.empty())
        m_path = config / "autostart" / "tarvolin.desktop";
}

bool XdgAutostartFile::write(std::string_view text, std::string& error)
{
    if (m_path.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(m_path.parent_path(), ec);
    if (ec) {
        error = m_path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Written beside and renamed, so that the session never reads half an entry.
    const auto written = std::filesystem::path(m_path).concat(".new");
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        // close() sets failbit when opening, writing or closing failed, so this one check covers
        // all three; errno is taken as it stands after the failure.
        if (!out) {
            error = written.string() + ": " + std::strerror(errno);
            // Any error from removing the partial file is dropped, because the message already
            // names the write.
            std::filesystem::remove(written, ec);
            return false;
        }
    }
    std::filesystem::rename(written, m_path, ec);
    if (ec) {
        error = m_path.string() + ": " + ec.message();
        std::filesystem::remove(written, ec);
        return false;
    }
    return true;
}

bool XdgAutostartFile::remove(std::string& error)
{
    if (m_path.empty())
        return true;
    std::error_code ec;
    // std::filesystem::remove reports no error when the entry does not exist, so removing an
    // absent entry counts as success.
    std::filesystem::remove(m_path, ec);
    if (ec) {
        error = m_path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace platform

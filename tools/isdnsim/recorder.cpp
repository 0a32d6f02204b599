/*
 * Records B-channel audio to a file through stdio. open() creates or truncates the file and picks
 * WAVE or raw A-law by its name; for WAVE it writes a header for zero bytes. Each append()
 * converts a block to the file's bit order and writes it. For WAVE it then rewrites the header at
 * offset 0 with the new total and returns to the end. close() ends the recording, and the
 * destructor calls it.
 */
#include "recorder.h"

#include "g711.h"
#include "wavefile.h"

#include <algorithm>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace isdnsim {

namespace {

// Case-insensitive for ASCII only: "call.WAV" matches, and a name shorter than four characters
// never does.
bool endsWithWav(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".wav";
}

} // namespace

Recorder::~Recorder()
{
    close();
}

bool Recorder::open(const std::string& path, std::string& error)
{
    // Any file still open is closed first, so one Recorder can switch files without keeping the
    // old one open.
    close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // From here m_file owns the descriptor and fclose releases it; only when fdopen fails is the
    // descriptor closed by hand.
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_path = path;
    m_bytes = 0;
    m_wave = endsWithWav(path);
    if (m_wave) {
        const auto header = WaveFile::header(0);
        std::fwrite(header.data(), 1, header.size(), m_file);
    }
    std::fflush(m_file);
    return true;
}

void Recorder::append(std::span<const uint8_t> samples)
{
    if (!m_file || samples.empty())
        return;
    std::vector<uint8_t> alaw(samples.size());
    std::transform(samples.begin(), samples.end(), alaw.begin(), lineBitOrder);
    std::fwrite(alaw.data(), 1, alaw.size(), m_file);
    // Counts samples, one byte each, across all blocks since open().
    m_bytes += samples.size();
    if (m_wave) {
        // A WAVE file cannot describe more than 4 GiB; the sizes stop growing there.
        const uint64_t limit = 0xFFFFFFFFull - 36;
        const auto header = WaveFile::header(static_cast<uint32_t>(m_bytes < limit ? m_bytes : limit));
        // The end position is remembered so the next block goes after the samples rather than over
        // the header.
        const long end = std::ftell(m_file);
        std::fseek(m_file, 0, SEEK_SET);
        std::fwrite(header.data(), 1, header.size(), m_file);
        std::fseek(m_file, end, SEEK_SET);
    }
    std::fflush(m_file);
}

void Recorder::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

} // namespace isdnsim

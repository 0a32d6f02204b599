/*
 * Plays a WAVE file on a worker thread that streams its samples from the open descriptor to an
 * ALSA device. play() checks the file and its header on the caller's thread, stops any earlier
 * playback, and hands the descriptor and a shared cancel flag to a new worker, which closes the
 * descriptor when done. A worker whose device fails without having been cancelled queues the
 * file's name under the mutex and bumps the eventfd. The loop's watch then runs reportFailures()
 * on the program's thread, which hands each name to the failure handler; stop() and the destructor
 * raise the flag and join the worker.
 */
#include "platform/linux/alsasoundplayer.h"

#include "base/waveheader.h"

#include <alsa/asoundlib.h>
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The most bytes read and written in one step; each step uses a whole number of frames of it.
constexpr std::size_t BlockBytes = 4096;

// Reads exactly `bytes.size()` bytes at `offset`.
bool readAt(int fd, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so it loops; 0 (the file ended) or an error gives
    // false.
    while (done < bytes.size()) {
        const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

snd_pcm_format_t alsaFormat(const base::WaveHeader& header)
{
    switch (header.encoding) {
    case base::WaveHeader::Encoding::ALaw:
        return SND_PCM_FORMAT_A_LAW;
    case base::WaveHeader::Encoding::MuLaw:
        return SND_PCM_FORMAT_MU_LAW;
    case base::WaveHeader::Encoding::Pcm:
        break;
    }
    // Plain PCM is unsigned 8-bit samples, or else signed 16-bit little-endian ones.
    return header.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
}

// Plays the samples of the open file; false when the device failed.
bool playSamples(int fd, const base::WaveHeader& header, const std::atomic<bool>& cancel)
{
    const char* named = std::getenv(AlsaSoundPlayer::DeviceVariable);
    // An unset or empty variable falls back to ALSA's default device.
    const char* device = named != nullptr && *named != '\0' ? named : "default";
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return false;
    // Soft resampling is allowed and the latency is 200000 microseconds, a fifth of a second; a
    // failure here skips the loop but still closes the device.
    bool ok = snd_pcm_set_params(pcm, alsaFormat(header), SND_PCM_ACCESS_RW_INTERLEAVED, header.channels,
                  header.sampleRate, 1, 200000)
        >= 0;
    const std::size_t frameBytes = static_cast<std::size_t>(header.channels) * (header.bitsPerSample / 8);
    std::array<std::uint8_t, BlockBytes> block {};
    // Only whole frames are played: with 2 channels of 16 bits a frame is 4 bytes, so a dataSize
    // of 1002 plays 1000.
    std::uint64_t left = header.dataSize - header.dataSize % frameBytes;
    std::uint64_t at = header.dataOffset;
    while (ok && left > 0 && !cancel) {
        // A step takes the block rounded down to whole frames: with 6-byte frames that is 4092 of
        // its 4096 bytes.
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size() - block.size() % frameBytes));
        const ssize_t got = pread(fd, block.data(), size, static_cast<off_t>(at));
        if (got <= 0)
            break; // the file ended early: what it held has been played
        const std::size_t frames = static_cast<std::size_t>(got) / frameBytes;
        std::size_t written = 0;
        while (ok && written < frames && !cancel) {
            // writei may take fewer frames than offered, so the rest is offered again; an error
            // such as an underrun is recovered and retried, and only a failed recovery ends play.
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm, block.data() + written * frameBytes, frames - written);
            if (n < 0)
                ok = snd_pcm_recover(pcm, static_cast<int>(n), 1) >= 0;
            else
                written += static_cast<std::size_t>(n);
        }
        at += static_cast<std::uint64_t>(got);
        left -= static_cast<std::uint64_t>(got);
    }
    // A finished file is drained so its last samples are heard; a cancelled or failed one is
    // dropped at once.
    if (ok && !cancel)
        snd_pcm_drain(pcm);
    else
        snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    return ok;
}

} // namespace

AlsaSoundPlayer::AlsaSoundPlayer(EventLoop& loop)
    : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Without an eventfd there is no watch, and the worker signals nothing.
    if (m_wake >= 0)
        m_wakeWatch = loop.watchReadable(m_wake, [this] { reportFailures(); });
}

AlsaSoundPlayer::~AlsaSoundPlayer()
{
    // The worker is joined before the watch and the descriptor go, so it never writes to a closed
    // eventfd nor touches the members after the object ends.
    stop();
    m_wakeWatch.reset();
    if (m_wake >= 0)
        close(m_wake);
}

void AlsaSoundPlayer::setFailureHandler(std::function<void(const std::string&)> handler)
{
    m_onFailure = std::move(handler);
}

void AlsaSoundPlayer::stop()
{
    if (m_cancel)
        *m_cancel = true;
    // Joining waits for the worker to notice the flag, which it checks between reads and writes.
    if (m_worker.joinable())
        m_worker.join();
    m_cancel.reset();
}

bool AlsaSoundPlayer::play(const std::filesystem::path& file)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    std::optional<base::WaveHeader> header;
    // Only a regular file is read, and its size bounds the header's reads.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        header = base::WaveHeader::Read(static_cast<std::uint64_t>(info.st_size),
            [fd](std::uint64_t offset, std::span<std::uint8_t> bytes) { return readAt(fd, offset, bytes); });
    }
    if (!header) {
        close(fd);
        return false;
    }
    // Any earlier worker is stopped and joined first: assigning to a joinable std::thread would
    // end the program.
    stop();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The worker holds its own share of the cancel flag, so the flag outlives a later stop() that
    // resets m_cancel.
    m_worker = std::thread([this, fd, header = *header, cancel = m_cancel, name = file.string()] {
        const bool ok = playSamples(fd, header, *cancel);
        close(fd);
        // A playback cut short by stop() is not reported as a failure.
        if (!ok && !*cancel) {
            {
                const std::lock_guard lock(m_failedMutex);
                m_failed.push_back(name);
            }
            const std::uint64_t one = 1;
            if (m_wake >= 0)
                [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
        }
    });
    return true;
}

void AlsaSoundPlayer::reportFailures()
{
    std::uint64_t count = 0;
    // Reading resets the eventfd's counter, so several failures signalled together cost one wake
    // and are all handled in this call.
    [[maybe_unused]] const ssize_t got = read(m_wake, &count, sizeof count);
    std::vector<std::string> failed;
    {
        const std::lock_guard lock(m_failedMutex);
        // The names are taken under the lock and reported outside it, so a worker adding a name is
        // never held up by the handler.
        failed.swap(m_failed);
    }
    for (const std::string& name : failed) {
        if (m_onFailure)
            m_onFailure(name);
    }
}

} // namespace platform

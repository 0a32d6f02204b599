/*
 * Connects the program to the exports of libquillbox.so. The constructor registers this object's
 * channel and the object itself in process-wide atomics, and the destructor stops the library
 * before clearing them. The C callbacks getData, sendData and warning read those atomics, because
 * the library gives them no context. Blocks that dataReceived puts into the channel are what the
 * library fetches. What the library sends waits in the channel until deliverSends hands it to the
 * current data line. Warnings are queued under a mutex, and the wake function is called so that
 * the host's thread collects them with takeWarnings.
 */
#include "notelib/quillboxnotelibrary.h"

#include "notelib/notedataline.h"
#include "notelib/quillboxapi.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace notelib {

namespace {

// The channel the library's callbacks reach; set while a QuillboxNoteLibrary lives.
std::atomic<NoteDataChannel*> activeChannel { nullptr };
std::atomic<QuillboxNoteLibrary*> activeLibrary { nullptr };

int32_t getData(uint8_t* buffer, uint32_t* length)
{
    NoteDataChannel* channel = activeChannel.load();
    // Before a library object exists or after it is gone, the callbacks answer 0 and touch
    // nothing.
    if (channel == nullptr || length == nullptr)
        return 0;
    return channel->fetch(buffer, *length);
}

int32_t sendData(const uint8_t* data, uint32_t length)
{
    NoteDataChannel* channel = activeChannel.load();
    return channel != nullptr ? channel->send(data, length) : 0;
}

// The library's messages are at most a few lines; a longer text is cut, never read further.
constexpr std::size_t MaxWarningLength = 1024;

void warning(const char* text, const char* caption)
{
    QuillboxNoteLibrary* library = activeLibrary.load();
    if (library == nullptr || text == nullptr || caption == nullptr)
        return;
    // strnlen stops at 1024 bytes, so a text without a terminator is cut instead of read on.
    library->warn({ std::string(text, strnlen(text, MaxWarningLength)),
        std::string(caption, strnlen(caption, MaxWarningLength)) });
}

} // namespace

// m_wake is copied from `wake` before m_channel takes it by move; the members are declared in that
// order, so the copy is made first.
QuillboxNoteLibrary::QuillboxNoteLibrary(std::function<void()> wake)
    : m_wake(wake)
    , m_channel(std::move(wake))
{
    activeChannel.store(&m_channel);
    activeLibrary.store(this);
    ::QuillboxSetWarningFn(warning);
}

QuillboxNoteLibrary::~QuillboxNoteLibrary()
{
    // The worker thread ends before the channel its callbacks use goes.
    ::QuillboxStop();
    ::QuillboxSetWarningFn(nullptr);
    activeLibrary.store(nullptr);
    activeChannel.store(nullptr);
}

int QuillboxNoteLibrary::QuillboxInit()
{
    // The program offers only the data transport; the library refuses the other requests.
    const CROCallbacks callbacks { nullptr, nullptr, nullptr, getData, sendData };
    return ::QuillboxInit(&callbacks);
}

int QuillboxNoteLibrary::QuillboxStart()
{
    return ::QuillboxStart();
}

int QuillboxNoteLibrary::QuillboxStop()
{
    return ::QuillboxStop();
}

int QuillboxNoteLibrary::RCOCallInd(
    const char* caller, const char* called, const char* name, const char* service)
{
    return ::RCOCallInd(caller, called, name, service);
}

int QuillboxNoteLibrary::RCOConnectInd(const char* caller)
{
    // Blocks left from an earlier connection are dropped before the library sees the new one.
    m_channel.clear();
    return ::RCOConnectInd(caller);
}

int QuillboxNoteLibrary::RCODataRecvInd()
{
    return ::RCODataRecvInd();
}

int QuillboxNoteLibrary::RCODataSentInd()
{
    return ::RCODataSentInd();
}

int QuillboxNoteLibrary::RCODisconnectInd(std::uint16_t reason)
{
    return ::RCODisconnectInd(reason);
}

void QuillboxNoteLibrary::setDataLine(NoteDataLine& line)
{
    m_line = &line;
}

void QuillboxNoteLibrary::releaseDataLine(const NoteDataLine& line)
{
    // Only the line that was set can release it; a release from any other line leaves the current
    // one in place.
    if (m_line == &line) {
        m_line = nullptr;
        m_channel.clear();
    }
}

void QuillboxNoteLibrary::dataReceived(std::span<const std::uint8_t> block)
{
    m_channel.received(block);
}

void QuillboxNoteLibrary::deliverSends()
{
    for (const std::vector<uint8_t>& block : m_channel.takeSends()) {
        // Without a line, the sent blocks are still taken from the channel and dropped.
        if (m_line != nullptr)
            m_line->sendBlock(block);
    }
}

std::vector<QuillboxNoteLibrary::Warning> QuillboxNoteLibrary::takeWarnings()
{
    std::lock_guard lock(m_warningsLock);
    // The queue is swapped out under the lock, which leaves it empty for the next warnings.
    return std::exchange(m_warnings, {});
}

void QuillboxNoteLibrary::warn(Warning warning)
{
    {
        std::lock_guard lock(m_warningsLock);
        m_warnings.push_back(std::move(warning));
    }
    // The wake-up runs after the lock is released, so the lock is never held while host code runs.
    if (m_wake)
        m_wake();
}

} // namespace notelib

#pragma once

#include "notelib/notedatachannel.h"
#include "notelib/notelibrary.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace notelib {

// The note library of libquillbox.so as the program uses it: its exports, and the transport the
// library's worker thread uses. Received blocks wait in the channel for the library; what the
// library sends is taken to the data line by deliverSends(), which the host's thread runs when
// `wake` has told it to (an event-loop wake-up; `wake` itself is called on the worker thread).
//
// The library's one message, the missing companion program, may come on the worker thread too:
// it waits with the sends and is taken by takeWarnings() on the host's thread, which shows it.
//
// The library's callbacks are plain C functions without a context, so one object of this class
// at a time serves them.
class QuillboxNoteLibrary final : public NoteLibrary {
public:
    explicit QuillboxNoteLibrary(std::function<void()> wake);
    ~QuillboxNoteLibrary() override;
    QuillboxNoteLibrary(const QuillboxNoteLibrary&) = delete;
    QuillboxNoteLibrary& operator=(const QuillboxNoteLibrary&) = delete;

    int QuillboxInit() override;
    int QuillboxStart() override;
    int QuillboxStop() override;
    int RCOCallInd(const char* caller, const char* called, const char* name, const char* service) override;
    int RCOConnectInd(const char* caller) override;
    int RCODataRecvInd() override;
    int RCODataSentInd() override;
    int RCODisconnectInd(std::uint16_t reason) override;
    void setDataLine(NoteDataLine& line) override;
    void releaseDataLine(const NoteDataLine& line) override;
    void dataReceived(std::span<const std::uint8_t> block) override;

    // The host's thread: the blocks the library has sent go to the data line.
    void deliverSends();

    struct Warning {
        std::string text;
        std::string caption;
    };
    // The host's thread: the library's messages not shown yet, oldest first.
    std::vector<Warning> takeWarnings();

    // Any thread: a message of the library for the host's thread.
    void warn(Warning warning);

private:
    std::function<void()> m_wake;
    NoteDataChannel m_channel;
    NoteDataLine* m_line = nullptr;
    std::mutex m_warningsLock;
    std::vector<Warning> m_warnings;
};

} // namespace notelib

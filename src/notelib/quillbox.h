#pragma once

#include "notelib/crocallbacks.h"
#include "notelib/linkpacer.h"
#include "notelib/noteitemwriter.h"
#include "notelib/notetrace.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace notelib {

class CRServerObj;
class NoteCommands;
class RCOThread;

// The note library behind its exports: the settings, the objects of the link, its worker
// thread, and the phone-call items. The exports run on the host's thread; only the link's
// objects are shared with the worker thread.
//
// Only callers named in the settings may use the link: "Skrivset.cfg", section "RemoteLink",
// key "allow", a list of calling numbers separated by commas or blanks. A data call from any
// other number is refused when it connects (RCOConnectInd answers 0, the link stays down), and
// its number goes to the trace either way.
class Quillbox {
public:
    // `dataDirectory` holds the library's files; the companion program is beside the library.
    Quillbox(std::filesystem::path libraryFile, std::filesystem::path dataDirectory,
        platform::ProgramLauncher& launcher, NoteItemWriter::Warning warning, NoteItemWriter::Now now);
    ~Quillbox();
    Quillbox(const Quillbox&) = delete;
    Quillbox& operator=(const Quillbox&) = delete;

    int32_t QuillboxInit(const CROCallbacks* callbacks);
    int32_t QuillboxStart();
    int32_t QuillboxStop();
    int32_t RCOCallInd(const char* caller, const char* called, const char* name, const char* service);
    int32_t RCOConnectInd(const char* parameter);
    int32_t RCODisconnectInd(uint32_t reason);
    int32_t RCODataRecvInd();
    int32_t RCODataSentInd();
    int32_t CROSetCallBackFn(const CROCallbacks* callbacks);

    // Whether `caller` may open the link.
    bool callerAllowed(std::string_view caller) const;

private:
    struct Objects;

    std::filesystem::path m_libraryFile;
    std::filesystem::path m_directory;
    std::filesystem::path m_programDirectory;
    platform::ProgramLauncher& m_launcher;
    NoteItemWriter::Warning m_warning;
    NoteItemWriter::Now m_now;
    NoteTrace m_trace;
    LinkPacer m_pacer;
    std::unique_ptr<Objects> m_objects;
    std::unique_ptr<RCOThread> m_thread;
};

} // namespace notelib

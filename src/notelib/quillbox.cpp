/*
 * Implements the library's exports on one set of objects and at most one worker thread.
 * QuillboxInit builds the writer, the command table and the server, then installs the callbacks.
 * QuillboxStart runs the worker over the server. Call and connection reports from the host go to
 * the writer or to the server's link interface. Every export other than QuillboxInit and
 * QuillboxStop answers 0 until QuillboxInit has succeeded.
 */
#include "notelib/quillbox.h"

#include "base/profilefile.h"
#include "notelib/crserverobj.h"
#include "notelib/notecommands.h"
#include "notelib/rcothread.h"

#include <cstdio>
#include <new>

namespace notelib {

struct Quillbox::Objects {
    Objects(const std::filesystem::path& directory, const std::filesystem::path& programDirectory,
        platform::ProgramLauncher& launcher, NoteItemWriter::Warning warning, NoteItemWriter::Now now,
        NoteTrace& trace, LinkPacer& pacer)
        : writer(directory, programDirectory, launcher, std::move(warning), trace, std::move(now))
        , commands(writer, trace)
        , server(trace, pacer, commands)
    {
    }

    // Declaration order is construction order: commands needs the writer and the server needs the
    // commands, so these three must keep this order.
    NoteItemWriter writer;
    NoteCommands commands;
    CRServerObj server;
};

namespace {

std::string_view text(const char* value)
{
    // A null text from the host becomes empty instead of being read.
    return value != nullptr ? std::string_view(value) : std::string_view();
}

} // namespace

Quillbox::Quillbox(std::filesystem::path libraryFile, std::filesystem::path dataDirectory,
    platform::ProgramLauncher& launcher, NoteItemWriter::Warning warning, NoteItemWriter::Now now)
    : m_libraryFile(std::move(libraryFile))
    , m_directory(m_libraryFile.empty() ? std::filesystem::path() : std::move(dataDirectory))
    , m_programDirectory(m_libraryFile.empty() ? std::filesystem::path() : m_libraryFile.parent_path())
    , m_launcher(launcher)
    , m_warning(std::move(warning))
    , m_now(std::move(now))
{
}

Quillbox::~Quillbox()
{
    // The thread goes before the objects it uses.
    m_thread.reset();
}

int32_t Quillbox::QuillboxInit(const CROCallbacks* callbacks)
{
    // New objects replace the old ones; a thread that still serves them ends first.
    m_thread.reset();
    m_objects.reset();

    const std::filesystem::path settings
        = m_directory.empty() ? std::filesystem::path() : m_directory / NoteItemWriter::SettingsFile;
    // Only a debug value of exactly 1 turns tracing on; a missing file or key gives 0 and disables
    // it.
    if (!settings.empty() && base::ProfileFile(settings).integer("Parameters", "debug", 0) == 1)
        m_trace.enable(NoteTrace::FileName);
    else
        m_trace.disable();
    m_trace.line("++QuillboxInit\n");

    try {
        m_objects = std::make_unique<Objects>(
            m_directory, m_programDirectory, m_launcher, m_warning, m_now, m_trace, m_pacer);
    } catch (const std::bad_alloc&) {
        // The objects then stay empty, so later exports answer 0 until a new QuillboxInit
        // succeeds.
        return 0;
    }
    return CROSetCallBackFn(callbacks);
}

int32_t Quillbox::CROSetCallBackFn(const CROCallbacks* callbacks)
{
    if (!m_objects)
        return 0;
    // A null pointer installs a value-initialised table.
    const CROCallbacks table = callbacks != nullptr ? *callbacks : CROCallbacks {};
    // The worker thread reads the table; it is set while no thread runs.
    const bool running = m_thread != nullptr;
    m_thread.reset();
    m_objects->server.comInterface().link().setCallbacks(table);
    const auto address = [](auto function) {
        return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(function));
    };
    char line[64];
    std::snprintf(line, sizeof line, " lpfnConnectReq=%08lX\n", address(table.lpfnConnectReq));
    m_trace.line(line);
    std::snprintf(line, sizeof line, " lpfnDisconnectReq=%08lX\n", address(table.lpfnDisconnectReq));
    m_trace.line(line);
    std::snprintf(line, sizeof line, " lpfnStartServer=%08lX\n", address(table.lpfnStartServer));
    m_trace.line(line);
    std::snprintf(line, sizeof line, " lpfnGetData=%08lX\n", address(table.lpfnGetData));
    m_trace.line(line);
    std::snprintf(line, sizeof line, " lpfnSendData=%08lX\n", address(table.lpfnSendData));
    m_trace.line(line);
    // A thread that was running starts again with the new table; from QuillboxInit no thread runs,
    // so none is started.
    if (running)
        QuillboxStart();
    return 1;
}

int32_t Quillbox::QuillboxStart()
{
    if (!m_objects)
        return 0;
    // One thread at a time: an earlier one ends before the new one starts.
    m_thread.reset();
    try {
        m_thread = std::make_unique<RCOThread>(m_objects->server, m_pacer, m_trace);
    } catch (const std::exception&) {
        return 0;
    }
    return 1;
}

int32_t Quillbox::QuillboxStop()
{
    m_thread.reset();
    return 1;
}

int32_t Quillbox::RCOCallInd(const char* caller, const char* called, const char* name, const char* service)
{
    if (!m_objects)
        return 0;
    m_trace.line("++PhoneCall\n");
    NoteItemWriter::Item item;
    item.kind = NoteItemWriter::Kind::PhoneCall;
    item.text5 = text(service);
    item.text6 = text(called);
    item.text9 = text(name);
    item.text10 = text(caller);
    // A phone call has no note text, so only the record is written; service, called MSN, name and
    // caller fill texts 5, 6, 9 and 10.
    item.text11 = "Anruf";
    const bool written = m_objects->writer.write(item) == NoteItemWriter::Outcome::Written;
    m_trace.line("--PhoneCall\n");
    return written ? 1 : 0;
}

bool Quillbox::callerAllowed(std::string_view caller) const
{
    if (m_directory.empty() || caller.empty())
        return false;
    const std::string list = base::ProfileFile(m_directory / NoteItemWriter::SettingsFile).text("RemoteLink", "allow");
    std::string_view rest = list;
    // Numbers are split at commas, blanks or tabs, and empty entries from runs of separators are
    // skipped. With allow="123, 456" the tokens are "123", "" and "456", and only an exact match
    // admits the caller.
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(", \t");
        const std::string_view number = rest.substr(0, end);
        if (!number.empty() && number == caller)
            return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

int32_t Quillbox::RCOConnectInd(const char* parameter)
{
    if (!m_objects)
        return 0;
    // The caller is shortened to the link's parameter length before the check, so the allow list
    // is compared against the same text later passed to the link.
    const std::string_view caller = text(parameter).substr(0, CRComInterface::MaxParameter);
    if (!callerAllowed(caller)) {
        m_trace.line("**RCOConnectInd: caller [" + std::string(caller) + "] not allowed\n");
        return 0;
    }
    m_trace.line("++RCOConnectInd: caller [" + std::string(caller) + "]\n");
    m_objects->server.comInterface().connectInd(caller);
    return 1;
}

int32_t Quillbox::RCODisconnectInd(uint32_t reason)
{
    if (!m_objects)
        return 0;
    // Only the low 16 bits of the reason reach the link: 0x10034 becomes 0x0034.
    m_objects->server.comInterface().disconnectInd(static_cast<uint16_t>(reason));
    return 1;
}

int32_t Quillbox::RCODataRecvInd()
{
    if (!m_objects)
        return 0;
    m_objects->server.comInterface().dataInd("++RCODataRecvInd\n");
    // Cuts the worker's current or next pause short so the new block is fetched without waiting
    // out the poll interval.
    m_pacer.nudge();
    return 1;
}

int32_t Quillbox::RCODataSentInd()
{
    if (!m_objects)
        return 0;
    // Unlike a receive report, this one does not nudge the pacer.
    m_objects->server.comInterface().dataInd("++RCODataSentInd\n");
    return 1;
}

} // namespace notelib

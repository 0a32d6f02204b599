// The C exports of libquillbox.so over the library's one Quillbox object.

#include "notelib/quillbox.h"
#include "notelib/quillboxapi.h"
#include "platform/consolemessagebox.h"
#include "platform/linux/detachedprocess.h"
#include "platform/programdirectory.h"

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <memory>

namespace {

// The library's own file, found from the address of one of its functions; its directory is
// the base of every file the library uses. Empty when the loader cannot tell.
std::filesystem::path libraryFile()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&QuillboxInit), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path() : file;
}

// The host's way of showing the library's one message (the companion program is missing). The
// library has no window of its own and may be on its worker thread, where no window can be
// opened: without the host's function the message goes to standard error.
std::atomic<QuillboxWarningFn> hostWarning { nullptr };

void warn(const std::string& text, const std::string& caption)
{
    if (const QuillboxWarningFn host = hostWarning.load()) {
        host(text.c_str(), caption.c_str());
        return;
    }
    platform::ConsoleMessageBox().show(
        text, caption, platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

// Where the library keeps its files: with the program's own data files. Beside the program, as
// in a build or a copied folder, that is the library's own directory; an installed copy's
// directory belongs to the system, and a program started with its data elsewhere
// ($TARVOLIN_DIR) finds the notes there too.
std::filesystem::path dataDirectory(const std::filesystem::path& library)
{
    return library.empty() ? std::filesystem::path() : platform::programDirectory();
}

platform::DetachedProcess launcher;

// Made at the first export, destroyed when the library is unloaded: its destructor ends the
// worker thread and frees the link's objects.
std::unique_ptr<notelib::Quillbox> instance;

notelib::Quillbox& quillbox()
{
    if (!instance) {
        const std::filesystem::path library = libraryFile();
        instance = std::make_unique<notelib::Quillbox>(library, dataDirectory(library), launcher, warn,
            [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); });
    }
    return *instance;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t QuillboxInit(const CROCallbacks* callbacks)
{
    return quillbox().QuillboxInit(callbacks);
}

__attribute__((visibility("default"))) int32_t QuillboxStart(void)
{
    return quillbox().QuillboxStart();
}

__attribute__((visibility("default"))) int32_t QuillboxStop(void)
{
    return quillbox().QuillboxStop();
}

__attribute__((visibility("default"))) int32_t RCOCallInd(
    const char* caller, const char* called, const char* name, const char* service)
{
    return quillbox().RCOCallInd(caller, called, name, service);
}

__attribute__((visibility("default"))) int32_t RCOConnectInd(const char* parameter)
{
    return quillbox().RCOConnectInd(parameter);
}

__attribute__((visibility("default"))) int32_t RCODisconnectInd(uint32_t reason)
{
    return quillbox().RCODisconnectInd(reason);
}

__attribute__((visibility("default"))) int32_t RCODataRecvInd(void)
{
    return quillbox().RCODataRecvInd();
}

__attribute__((visibility("default"))) int32_t RCODataSentInd(void)
{
    return quillbox().RCODataSentInd();
}

__attribute__((visibility("default"))) int32_t CROSetCallBackFn(const CROCallbacks* callbacks)
{
    return quillbox().CROSetCallBackFn(callbacks);
}

__attribute__((visibility("default"))) int32_t QuillboxSetWarningFn(QuillboxWarningFn warning)
{
    hostWarning.store(warning);
    return 1;
}

} // extern "C"

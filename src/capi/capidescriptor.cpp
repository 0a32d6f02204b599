#include "capi/capidescriptor.h"

#include "capi/capiaccess.h"
#include "capi/capifunc.h"
#include "capi/capilibraryloader.h"

namespace capi {

int capiFileDescriptor(const capi::CAPIAccess& access)
{
    if (!access.registered())
        return -1;
    // The same library the binding uses, through the same loader: the dynamic loader hands
    // out the library that is loaded already, and a test's in-process driver has no such entry.
    int loadError = 0;
    std::string message;
    auto library = capi::CapiLibraryLoader::current().open(capi::CAPIFunc::kLibraryName, loadError, message);
    if (!library)
        return -1;
    using FilenoFn = int (*)(unsigned applId);
    auto fileno = reinterpret_cast<FilenoFn>(library->symbol("capi20_fileno"));
    if (!fileno)
        return -1;
    const int fd = fileno(access.applId());
    return fd >= 0 ? fd : -1;
}

} // namespace capi

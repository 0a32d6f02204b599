/*
 * Wraps the dynamic loader. open() loads with RTLD_NOW, so every undefined symbol is resolved at
 * load time and a library that cannot be resolved fails here rather than on a later call.
 * RTLD_LOCAL keeps its symbols out of later lookups by other libraries. The destructor unloads it.
 */
#include "platform/sharedlibrary.h"

#include <cstdint>
#include <dlfcn.h>

namespace platform {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& name, int& loadError, std::string& message)
{
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loadError = 0;
        const char* why = dlerror();
        // dlerror() can return null, and assigning null to a std::string is undefined, so an empty
        // message stands in.
        message = why ? why : "";
        return nullptr;
    }
    loadError = 0;
    message.clear();
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary()
{
    dlclose(m_handle);
}

void* SharedLibrary::symbol(const char* name) const
{
    return dlsym(m_handle, name);
}

unsigned SharedLibrary::handleValue() const
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_handle));
}

} // namespace platform

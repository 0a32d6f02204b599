#pragma once

#include <memory>
#include <string>

namespace platform {

// A shared library loaded by name through the normal search path, and its entry points.
// The library stays loaded as long as the object lives.
class SharedLibrary {
public:
    // Loads the library. On failure the result is empty and `loadError` receives the
    // loader's code (0 on Linux, where dlopen gives no number) and its message.
    static std::unique_ptr<SharedLibrary> open(const std::string& name, int& loadError, std::string& message);

    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of an exported symbol, or nullptr when the library lacks it.
    void* symbol(const char* name) const;

    // A number that identifies the loaded library in traces.
    unsigned handleValue() const;

private:
    explicit SharedLibrary(void* handle)
        : m_handle(handle)
    {
    }
    void* m_handle;
};

} // namespace platform

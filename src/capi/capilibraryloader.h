#pragma once

#include <memory>
#include <string>

namespace capi {

// A loaded CAPI driver library: its exported symbols by name.
class CapiLibrary {
public:
    virtual ~CapiLibrary() = default;
    // The address of an exported entry point, or nullptr when the library lacks it.
    virtual void* symbol(const char* name) const = 0;
    // A number that identifies the loaded library in traces.
    virtual unsigned handleValue() const = 0;
};

// Where CAPIFunc gets its driver library from. The process uses the system's dynamic loader;
// a test installs a loader that hands out an in-process driver instead, so that the binding
// code itself (symbol look-up, calls through the entry points) runs unchanged.
class CapiLibraryLoader {
public:
    virtual ~CapiLibraryLoader() = default;

    // Loads the library by name. On failure the result is empty and `loadError` holds the
    // loader's code, `message` its explanation.
    virtual std::unique_ptr<CapiLibrary> open(const std::string& name, int& loadError, std::string& message)
        = 0;

    // The loader in use: the system's dynamic loader unless another one is installed.
    static CapiLibraryLoader& current();
    // Installs `loader` (not owned) and returns the previous one; nullptr restores the
    // system's dynamic loader.
    static CapiLibraryLoader* install(CapiLibraryLoader* loader);
};

} // namespace capi

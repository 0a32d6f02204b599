/*
 * Supplies CapiLibrary objects to CAPIFunc. The default loader opens a platform::SharedLibrary by
 * name and wraps it, forwarding symbol and handle look-ups to it. A process-wide pointer lets
 * another loader take over until install(nullptr) restores the default.
 */
#include "capi/capilibraryloader.h"

#include "platform/sharedlibrary.h"

namespace capi {

namespace {

class SharedCapiLibrary final : public CapiLibrary {
public:
    explicit SharedCapiLibrary(std::unique_ptr<platform::SharedLibrary> library)
        : m_library(std::move(library))
    {
    }
    void* symbol(const char* name) const override { return m_library->symbol(name); }
    unsigned handleValue() const override { return m_library->handleValue(); }

private:
    std::unique_ptr<platform::SharedLibrary> m_library;
};

class DynamicLoader final : public CapiLibraryLoader {
public:
    // On failure the platform's error code and message are passed through and nothing is wrapped.
    std::unique_ptr<CapiLibrary> open(const std::string& name, int& loadError, std::string& message) override
    {
        auto library = platform::SharedLibrary::open(name, loadError, message);
        if (!library)
            return nullptr;
        return std::make_unique<SharedCapiLibrary>(std::move(library));
    }
};

// Created on first use and kept for the life of the process.
DynamicLoader& dynamicLoader()
{
    static DynamicLoader loader;
    return loader;
}

// Not owned. While it is nullptr, current() falls back to the dynamic loader.
CapiLibraryLoader* installed = nullptr;

} // namespace

CapiLibraryLoader& CapiLibraryLoader::current()
{
    return installed ? *installed : dynamicLoader();
}

CapiLibraryLoader* CapiLibraryLoader::install(CapiLibraryLoader* loader)
{
    CapiLibraryLoader* previous = installed;
    installed = loader;
    return previous;
}

} // namespace capi

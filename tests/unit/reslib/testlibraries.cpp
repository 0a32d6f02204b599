/*
 * Gives the tests one lazily loaded copy of each language library, kept for the rest of the
 * program in a function-local static array. The same module also supplies the build's library
 * directory and the paths of the fixture libraries.
 */
#include "testlibraries.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace reslibtest {

namespace {

const reslib::ResourceLibrary& loaded(reslib::Language language)
{
    // Slot 0 holds German and slot 1 holds every other language. The unique_ptrs own the libraries
    // until the program exits.
    static std::unique_ptr<reslib::ResourceLibrary> libraries[2];
    auto& slot = libraries[language == reslib::Language::German ? 0 : 1];
    if (!slot) {
        reslib::ResourceLoad load = reslib::ResourceLibrary::load(language, libraryDirectory());
        // The slot stays empty on failure, so a later call tries the load again; gtest counts the
        // exception as a failure of the test that called.
        if (!load.library)
            throw std::runtime_error("cannot load " + load.path.string() + ": " + load.detail);
        slot = std::move(load.library);
    }
    return *slot;
}

} // namespace

const reslib::ResourceLibrary& english()
{
    return loaded(reslib::Language::English);
}
const reslib::ResourceLibrary& german()
{
    return loaded(reslib::Language::German);
}

std::filesystem::path libraryDirectory()
{
    return TARVOLIN_RESLIB_DIR;
}
std::filesystem::path fixture(const char* name)
{
    return std::filesystem::path(TARVOLIN_FIXTURE_DIR) / name;
}

} // namespace reslibtest

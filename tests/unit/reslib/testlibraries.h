#pragma once

#include "reslib/resourcelibrary.h"

#include <filesystem>

namespace reslibtest {

// The two libraries of this build, loaded through the program's loader once per test
// program; a failed load fails the test that asks.
const reslib::ResourceLibrary& english();
const reslib::ResourceLibrary& german();

// Where the build put the libraries, and the fixture libraries of the error paths.
std::filesystem::path libraryDirectory();
std::filesystem::path fixture(const char* name);

} // namespace reslibtest

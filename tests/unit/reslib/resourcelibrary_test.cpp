/*
 * Exercises the loader of the language resource libraries. It covers file names per language,
 * loads from the build's library directory, the error code for each kind of unusable file, the
 * optional hook export, and the message shown when a library cannot be loaded.
 * ResourceLibrary::load returns a ResourceLoad that holds either the library or an error, together
 * with the path it tried and a detail text. The tests inspect those fields after each call.
 */
#include "support/tempdir.h"
#include "testlibraries.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace reslib;

TEST(ResourceLibrary, FileNamesFollowTheLanguage)
{
    EXPECT_EQ(ResourceLibrary::fileName(Language::German), "tarvl32d.so");
    EXPECT_EQ(ResourceLibrary::fileName(Language::English), "tarvl32e.so");
}

TEST(ResourceLibrary, LoadsEachLanguageFromTheDirectory)
{
    // Each language is loaded here anew, separately from the cached copies that english() and
    // german() hand out.
    for (Language language : { Language::German, Language::English }) {
        ResourceLoad load = ResourceLibrary::load(language, reslibtest::libraryDirectory());
        ASSERT_TRUE(load.library) << load.detail;
        EXPECT_EQ(load.error, LoadError::None);
        EXPECT_EQ(load.library->language(), language);
        // Id 101 has the same text in both languages; an id with no entry gives an empty string
        // rather than an error.
        EXPECT_EQ(load.library->text(101), "Tarvolin");
        EXPECT_EQ(load.library->text(4711), "");
        EXPECT_NE(load.library->keyboardHookSetter(), nullptr);
        // It serves as the program's string table.
        const platform::StringTable& strings = *load.library;
        EXPECT_EQ(strings.text(2076), language == Language::German ? "<unbekannt>" : "<unknown>");
    }
}

TEST(ResourceLibrary, RefusesWhatItCannotUse)
{
    testsupport::TempDir dir;
    // Writes a plain text file under the English library's name, so the loader finds a file of the
    // right name that is not a shared object.
    std::ofstream(dir / "tarvl32e.so") << "not a shared object";

    struct Case {
        const char* name;
        std::filesystem::path file;
        LoadError error;
        const char* detail; // null: not checked
    };
    // A directory counts as a missing file. Only the missing-export case checks the detail, which
    // must be exactly the name of the absent symbol.
    const Case cases[] = {
        { "missing file", dir / "tarvl32d.so", LoadError::FileMissing, nullptr },
        { "a directory", dir.path(), LoadError::FileMissing, nullptr },
        { "not a library", dir / "tarvl32e.so", LoadError::NotLoadable, nullptr },
        { "entry point missing", reslibtest::fixture("reslib_fixture_noloadtext.so"),
            LoadError::ExportMissing, "TarvLoadText" },
        { "other layout", reslibtest::fixture("reslib_fixture_oldabi.so"), LoadError::WrongAbi, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceLoad load = ResourceLibrary::load(c.file);
        EXPECT_FALSE(load.library);
        EXPECT_EQ(load.error, c.error);
        // The returned path is absolute even when the load fails, and it is given a relative-free
        // form for the failure message.
        EXPECT_TRUE(load.path.is_absolute());
        if (c.detail) {
            EXPECT_EQ(load.detail, c.detail);
        }
    }
    // Loading by language reports the path it tried, for the start-up's message.
    ResourceLoad load = ResourceLibrary::load(Language::German, dir.path());
    EXPECT_EQ(load.error, LoadError::FileMissing);
    // The reported path is the directory joined with fileName(German), even though the file does
    // not exist.
    EXPECT_EQ(load.path, dir / "tarvl32d.so");
}

// A fixture without the hook export still loads and serves its text and its single dialog, id 672;
// only the hook setter comes back null.
TEST(ResourceLibrary, HookSetterIsOptional)
{
    ResourceLoad load = ResourceLibrary::load(reslibtest::fixture("reslib_fixture_nohook.so"));
    ASSERT_TRUE(load.library) << load.detail;
    EXPECT_EQ(load.library->keyboardHookSetter(), nullptr);
    EXPECT_EQ(load.library->text(101), "Fixture");
    ASSERT_NE(load.library->dialog(672), nullptr);
    EXPECT_EQ(load.library->dialogs().size(), 1u);
}

TEST(ResourceLibrary, UnavailableMessageSpeaksTheChosenLanguage)
{
    const std::filesystem::path file = "/opt/tarvolin/tarvl32d.so";
    // The result carries the text and the caption separately, and both are chosen by the language
    // argument; the path is inserted in full.
    StartupMessage german = ResourceLibrary::unavailableMessage(Language::German, file);
    EXPECT_EQ(german.text,
        "Die Datei /opt/tarvolin/tarvl32d.so wird ben\xF6tigt, ist aber nicht verf\xFC"
        "gbar.\nBitte \xFC"
        "berp\xFC"
        "fen Sie Ihre installation.");
    EXPECT_EQ(german.caption, "Fataler Fehler Tarvolin !");

    StartupMessage english = ResourceLibrary::unavailableMessage(Language::English, "/x/tarvl32e.so");
    EXPECT_EQ(english.text,
        "The file /x/tarvl32e.so is required but not available.\nPlease check your installation.");
    EXPECT_EQ(english.caption, "Error Tarvolin !");

    // A path that itself holds a placeholder is inserted as it is.
    EXPECT_EQ(ResourceLibrary::unavailableMessage(Language::English, "/%s/a.so").text,
        "The file /%s/a.so is required but not available.\nPlease check your installation.");
}

} // namespace

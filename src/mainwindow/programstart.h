#pragma once

#include "mainwindow/commandline.h"

#include <filesystem>
#include <memory>

namespace callerdata {
class Settings;
}

namespace platform {
class DesktopProperties;
class Screen;
class WindowActivation;
class WindowCommandSender;
} // namespace platform

namespace reslib {
class ResourceLibrary;
}

namespace mainwindow {

// The program's entry up to the main window, in its order: the single-instance rule, the
// settings, the language (asked once), the resource library of that language and the texts
// for calls without a number. Message boxes go through the platform services.
class ProgramStart {
public:
    enum class Outcome {
        Run, // go on: the settings and the resource library are there
        HandedOver, // another copy runs and was brought to the front; end without touching a file
        MissingLibrary, // the resource library could not be loaded; the message has been shown
    };

    struct Environment {
        platform::DesktopProperties& properties;
        platform::WindowActivation& activation;
        platform::WindowCommandSender& commands;
        const platform::Screen& screen;
        // Where Tarvolin.dat and the other data files are.
        std::filesystem::path programDirectory;
        // Where the executable is: the resource libraries are beside it, or in an installed
        // copy in its library directory (platform::libraryFile).
        std::filesystem::path executableDirectory;
    };

    // The language question, in both languages because no resource library is loaded yet.
    static constexpr const char* LanguageQuestion
        = "Wollen Sie die deutsche Version ?\nWould you like the german version ?";
    static constexpr const char* LanguageCaption = "Sprache Tarvolin / Language Tarvolin";

    ProgramStart(const CommandLine& commandLine, const Environment& environment);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    Outcome run();

    const CommandLine& commandLine() const { return m_commandLine; }
    // Valid after Run; the caller takes them over.
    std::unique_ptr<callerdata::Settings>& settings() { return m_settings; }
    std::unique_ptr<reslib::ResourceLibrary>& resources() { return m_resources; }

private:
    void chooseLanguage();
    void fillNoNumberTexts();

    CommandLine m_commandLine;
    Environment m_environment;
    std::unique_ptr<callerdata::Settings> m_settings;
    std::unique_ptr<reslib::ResourceLibrary> m_resources;
};

} // namespace mainwindow

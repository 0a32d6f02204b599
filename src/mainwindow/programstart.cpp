/*
 * Carries the program from its command line to the point where the main window can be made. Unless
 * the service switch is given, run() first hands over to a copy that already runs and stops. Then
 * it loads the settings, asks for the language if none was chosen, and loads the resource library
 * of that language. Last it fills the no-number texts from that library. Each stage needs the one
 * before: the library choice needs the language, and the texts need the library.
 */
#include "mainwindow/programstart.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "monitor/commandids.h"
#include "platform/messagebox.h"
#include "platform/programdirectory.h"
#include "platform/services.h"
#include "platform/singleinstance.h"
#include "platform/windowcommandsender.h"
#include "reslib/resourcelibrary.h"

namespace mainwindow {

ProgramStart::ProgramStart(const CommandLine& commandLine, const Environment& environment)
    : m_commandLine(commandLine)
    , m_environment(environment)
{
}

ProgramStart::~ProgramStart() = default;

ProgramStart::Outcome ProgramStart::run()
{
    // With the service switch, a second copy runs beside the first without any check.
    if (!m_commandLine.service) {
        platform::SingleInstance instance(m_environment.properties, m_environment.activation);
        if (auto running = instance.runningWindow()) {
            instance.handOverToRunning();
            // The window manager may refuse to raise a window for another program; the copy
            // that runs restores itself on this command.
            m_environment.commands.send(*running, command::RestoreForCall, 0);
            return Outcome::HandedOver;
        }
    }

    m_settings = std::make_unique<callerdata::Settings>(m_environment.programDirectory, m_environment.screen);
    chooseLanguage();

    // Any stored value other than the German code loads the English library.
    const auto language = m_settings->Language == reslib::kLanguageGerman ? reslib::Language::German
                                                                          : reslib::Language::English;
    reslib::ResourceLoad load = reslib::ResourceLibrary::load(platform::libraryFile(
        m_environment.executableDirectory, reslib::ResourceLibrary::fileName(language)));
    // Without the library there are no localized texts, so the failure message comes from the
    // library class in the chosen language.
    if (!load.library) {
        const reslib::StartupMessage message
            = reslib::ResourceLibrary::unavailableMessage(language, load.path);
        platform::services().messageBox->show(
            message.text, message.caption, platform::MessageIcon::Stop, platform::MessageButtons::Ok);
        return Outcome::MissingLibrary;
    }
    m_resources = std::move(load.library);
    // Must come after m_resources is set, because it reads its texts from the library.
    fillNoNumberTexts();
    return Outcome::Run;
}

void ProgramStart::chooseLanguage()
{
    if (m_settings->Language != callerdata::Settings::NotChosen)
        return;
    const auto answer = platform::services().messageBox->show(
        LanguageQuestion, LanguageCaption, platform::MessageIcon::Question, platform::MessageButtons::YesNo);
    m_settings->Language
        = answer == platform::MessageAnswer::Yes ? reslib::kLanguageGerman : reslib::kLanguageEnglish;
    // Marked dirty so the answer is written with the next save; the NotChosen check then skips the
    // question on later starts.
    m_settings->markDirty();
}

void ProgramStart::fillNoNumberTexts()
{
    // A first byte 0xFF marks a text the user never set: it takes the words of the language.
    if (static_cast<unsigned char>(m_settings->UnknownNumberText[0]) == 0xFF)
        base::setFixedText(m_settings->UnknownNumberText, m_resources->text(2412));
    if (static_cast<unsigned char>(m_settings->UnknownNameText[0]) == 0xFF)
        base::setFixedText(m_settings->UnknownNameText, m_resources->text(2076));
}

} // namespace mainwindow

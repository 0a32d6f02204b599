/*
 * Shows the about box. The constructor makes show() the window's handler for the About command,
 * and facts() gathers version, build, directory and the card's details anew at each opening, so
 * the box reflects the driver's state at that moment.
 */
#include "mainwindow/aboutbox.h"

#include "capi/capiaccess.h"
#include "mainwindow/mainwindow.h"
#include "monitor/commandids.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace mainwindow {

AboutBox::AboutBox(MainWindow& window, std::string version, std::string build, ListLayout layout)
    : m_window(window)
    , m_version(std::move(version))
    , m_build(std::move(build))
    , m_layout(layout)
{
    window.setCommandHandler(command::About, [this](const Command&) { show(); });
}

dialogs::AboutDialog::Facts AboutBox::facts() const
{
    dialogs::AboutDialog::Facts facts;
    facts.version = "Version " + m_version;
    facts.build = m_build;
    facts.programDirectory = m_window.programDirectory().string();
    // Each text comes from the driver through the registration; the access object keeps one
    // text at a time.
    capi::CAPIAccess* access = m_window.control().access();
    // Without a registered access object, only the manufacturer line carries the not-ready text;
    // the CAPI version and serial number stay empty.
    if (access != nullptr && access->registered()) {
        facts.manufacturer = access->manufacturer();
        facts.capiVersion = access->version();
        facts.serialNumber = access->serialNumber();
    } else {
        facts.manufacturer = platform::services().strings->text(NoInterfaceId);
    }
    return facts;
}

void AboutBox::show()
{
    dialogs::AboutDialog dialog(facts());
    // The list layout picks the large or the small dialog template.
    m_window.runDialog(m_layout == ListLayout::Large ? dialogs::AboutDialog::TemplateId
                                                     : dialogs::AboutDialog::SmallTemplateId,
        dialog);
}

} // namespace mainwindow

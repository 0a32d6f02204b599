/*
 * Fills the about box's labels with the version, card manufacturer, CAPI version, serial number,
 * build and program directory given at construction.
 */
#include "dialogs/aboutdialog.h"

namespace dialogs {

void AboutDialog::init(DialogHost& host)
{
    host.setText(VersionLabel, m_facts.version);
    host.setText(ManufacturerLabel, m_facts.manufacturer);
    host.setText(CapiVersionLabel, m_facts.capiVersion);
    host.setText(SerialNumberLabel, m_facts.serialNumber);
    host.setText(BuildLabel, m_facts.build);
    host.setText(DirectoryLabel, m_facts.programDirectory);
}

} // namespace dialogs

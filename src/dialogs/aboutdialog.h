#pragma once

#include "dialogs/dialogprocedure.h"

#include <string>

namespace dialogs {

// The about box (command 900, F10): dialog 104 of the large layout and 154 of the small one
// (the templates 100 to 154 differ in width and in their count of extra lines). The program's
// name and purpose stay as the template has them; its version (112), the ISDN card's
// manufacturer (120), the CAPI and driver versions (121) and serial number (122) as the driver
// reports them, the build (130) and the program directory (131) are filled in.
class AboutDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 104;
    static constexpr int SmallTemplateId = 154;
    static constexpr int VersionLabel = 112;
    static constexpr int ManufacturerLabel = 120;
    static constexpr int CapiVersionLabel = 121;
    static constexpr int SerialNumberLabel = 122;
    static constexpr int BuildLabel = 130;
    static constexpr int DirectoryLabel = 131;

    struct Facts {
        std::string version;
        std::string build;
        std::string manufacturer;
        std::string capiVersion;
        std::string serialNumber;
        std::string programDirectory;
    };

    explicit AboutDialog(Facts facts)
        : m_facts(std::move(facts))
    {
    }

    void init(DialogHost& host) override;

private:
    Facts m_facts;
};

} // namespace dialogs

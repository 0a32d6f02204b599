#pragma once

#include "dialogs/dialogprocedure.h"

#include <cstdint>
#include <string>

namespace dialogs {

// Dialog 1080 "Dialing-Parameter" (command 169): the dial string 1081 ("$R" for the number),
// the device list 1082 (COM1 to COM4, then the ISDN card; string ids 2257 to 2261), the check
// boxes 1083 to 1085 for the bits 0x01, 0x02 and 0x04 of DialFlags, of which at most one is
// set, and the carrier prefixes 1086 to 1088. Choosing another device clears the three bits.
// The English template hides the check boxes: there the bits stay clear. A carrier prefix needs
// the own area code (4531), without which every number would count as local.
class DialSettingsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 1080;
    static constexpr int DialStringEdit = 1081;
    static constexpr int DeviceList = 1082;
    static constexpr int FirstFlagBox = 1083; // 1083 to 1085 for the bits 0 to 2
    static constexpr int FixedPrefixEdit = 1086;
    static constexpr int MobilePrefixEdit = 1087;
    static constexpr int OwnAreaCodeEdit = 1088;
    static constexpr int FirstDeviceTextId = 2257;
    static constexpr int DeviceCount = 5;
    static constexpr int MissingAreaCodeId = 4531;
    static constexpr int InputErrorCaptionId = 103;
    static constexpr std::uint32_t FlagBits = 0x07;
    static constexpr std::size_t MaxDialStringLength = 127;
    static constexpr std::size_t MaxPrefixLength = 6;

    struct Choice {
        std::string dialString;
        std::uint32_t device = 0;
        std::uint32_t flags = 0;
        std::string fixedPrefix;
        std::string mobilePrefix;
        std::string ownAreaCode;
    };

    explicit DialSettingsDialog(Choice current)
        : m_choice(std::move(current))
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const Choice& choice() const { return m_choice; }

private:
    Choice m_choice;
};

} // namespace dialogs

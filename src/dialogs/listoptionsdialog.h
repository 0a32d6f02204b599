#pragma once

#include "callerdata/logfont.h"
#include "dialogs/dialogprocedure.h"

#include <array>
#include <cstdint>

namespace callerdata {
class Settings;
}

namespace dialogs {

class ListStyleChooser;

// Dialog 200 "Listbox-Options" (command 489): the called number in the list 201, the service
// indicator 202 as text 203 or by number 204, column alignment 205, three fixed columns 206, the
// status line 207, the text colours of phone 210, data 211, rejected 212 and other calls 213,
// the list font 214 and the standard font 215. Colours and font are chosen with the desktop's
// choosers; like everything else they are taken over only with OK.
class ListOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 200;
    static constexpr int CalledNumberBox = 201;
    static constexpr int ServiceBox = 202;
    static constexpr int ServiceTextButton = 203;
    static constexpr int ServiceNumberButton = 204;
    static constexpr int AlignmentBox = 205;
    static constexpr int ThreeColumnsBox = 206;
    static constexpr int StatusLineBox = 207;
    static constexpr int FirstColourButton = 210; // 210 to 213 for the four colours
    static constexpr int FontButton = 214;
    static constexpr int StandardFontButton = 215;

    ListOptionsDialog(callerdata::Settings& settings, ListStyleChooser& chooser);

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

private:
    callerdata::Settings& m_settings;
    ListStyleChooser& m_chooser;
    callerdata::LogFont m_font;
    std::array<std::uint32_t, 4> m_colours {};
};

} // namespace dialogs

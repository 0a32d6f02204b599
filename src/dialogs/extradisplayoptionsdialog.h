#pragma once

#include "actions/ringsettings.h"
#include "callerdata/logfont.h"
#include "dialogs/dialogprocedure.h"

#include <cstdint>
#include <optional>

namespace dialogs {

// Dialog 504 "Configuration of the Extra-Display-Window" (command 465): the window's size or
// none (541), its background (542 standard, 543 own colour chosen with 547, 544 the bitmap file
// 545), the text colour (548) and font (549), the window options always on top (550), no
// buttons (551), no caption (552) and only during the animation (553), and a test call (554)
// with the values as they stand. The bitmap's path is typed; its search button is disabled.
class ExtraDisplayOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 504;
    static constexpr int SizeList = 541;
    static constexpr int StandardBackground = 542;
    static constexpr int OwnColourBackground = 543;
    static constexpr int BitmapBackground = 544;
    static constexpr int BitmapEdit = 545;
    static constexpr int SearchButton = 546;
    static constexpr int BackColourButton = 547;
    static constexpr int TextColourButton = 548;
    static constexpr int FontButton = 549;
    static constexpr int OnTopBox = 550;
    static constexpr int NoButtonsBox = 551;
    static constexpr int NoCaptionBox = 552;
    static constexpr int OnlyAnimationBox = 553;
    static constexpr int TestButton = 554;
    // The size names: strings 1032 (none) to 1035 (small).
    static constexpr int FirstSizeTextId = 1032;

    class Actions {
    public:
        virtual ~Actions() = default;
        // A colour (0x00BBGGRR) chosen starting from `current`; none when cancelled.
        virtual std::optional<std::uint32_t> chooseColour(std::uint32_t current) = 0;
        virtual std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont& current) = 0;
        // Closes an open extra display, applies `ring` and places a test call.
        virtual void testDisplay(const actions::RingSettings& ring) = 0;
    };

    ExtraDisplayOptionsDialog(actions::RingSettings ring, Actions& actions)
        : m_ring(std::move(ring))
        , m_actions(actions)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const actions::RingSettings& ring() const { return m_ring; }

private:
    actions::RingSettings read(const DialogHost& host) const;
    void enableBackground(DialogHost& host) const;

    actions::RingSettings m_ring;
    Actions& m_actions;
};

} // namespace dialogs

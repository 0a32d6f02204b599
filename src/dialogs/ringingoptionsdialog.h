#pragma once

#include "actions/ringsettings.h"
#include "dialogs/dialogprocedure.h"

#include <cstdint>
#include <optional>

namespace dialogs {

// Dialogs 500 and 502 "What to do when it rings ?" (command 450, F4; 502 is the narrower one of
// the small layout): what the window does while iconic (511 to 513), staying invisible (514),
// the caption colour (515), list (516), Scroll-Lock LED (517) and all-windows (518) flashing,
// the animation time in seconds (519) and whether it runs as long as it rings (520), the PC
// speaker (521), the screen saver (522), silence for calls without number (523), muting the
// music (524) with its de-mute options (525), no error messages of actions (526), and a test
// call (527) with the values as they stand in the dialog.
class RingingOptionsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 500;
    static constexpr int SmallTemplateId = 502;
    static constexpr int IconFlash = 511; // 512 restore, 513 restore and return
    static constexpr int InvisibleBox = 514;
    static constexpr int ColourBox = 515;
    static constexpr int ListFlashBox = 516;
    static constexpr int LedBox = 517;
    static constexpr int AllWindowsBox = 518;
    static constexpr int AnimationList = 519;
    static constexpr int ContinueBox = 520;
    static constexpr int SpeakerList = 521;
    static constexpr int ScreenSaverBox = 522;
    static constexpr int SilentBox = 523;
    static constexpr int MuteBox = 524;
    static constexpr int DemuteButton = 525;
    static constexpr int NoErrorsBox = 526;
    static constexpr int TestButton = 527;

    static constexpr int MaxAnimationSeconds = 30;
    static constexpr int TickMilliseconds = 150;

    class Actions {
    public:
        virtual ~Actions() = default;
        // Dialog 503 for the de-mute mode; the new mode, none when cancelled.
        virtual std::optional<std::int32_t> demuteOptions(std::int32_t mode) = 0;
        // Applies `ring` and places a test call.
        virtual void testCall(const actions::RingSettings& ring) = 0;
    };

    // The animation list's entry for a number of ticks, and the ticks of an entry.
    static int entryOfTicks(std::int32_t ticks);
    static std::int32_t ticksOfEntry(int entry) { return (entry + 1) * 1000 / TickMilliseconds; }

    RingingOptionsDialog(actions::RingSettings ring, Actions& actions)
        : m_ring(std::move(ring))
        , m_actions(actions)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const actions::RingSettings& ring() const { return m_ring; }

private:
    // The settings as the controls stand.
    actions::RingSettings read(const DialogHost& host) const;

    actions::RingSettings m_ring;
    Actions& m_actions;
};

} // namespace dialogs

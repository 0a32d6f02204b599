#pragma once

#include "dialogs/dialogprocedure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dialogs {

// Dialog 650, the settings of the directory lookup: the program path (651) with a search
// button (652) and a status line telling what the installation check makes of it (946), the
// start mode (653 with the monitor, 654 only when needed, 655 neither start nor use), the
// message when the CD is missing (435), no CD check (786, which makes that message moot),
// quiet when not found (162), the display time of the result window (830), automatic or only
// manual lookups (530, 531; manual makes automatic assignment (896) moot) and a button that
// starts the program now (656). OK keeps the settings when the program exists or the lookup
// is not used; otherwise it warns and the dialog stays.
class CdSettingsDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 650;
    static constexpr int Path = 651;
    static constexpr int Browse = 652;
    static constexpr int Status = 946;
    static constexpr int StartWithMonitor = 653;
    static constexpr int StartWhenNeeded = 654;
    static constexpr int NeitherStartNorUse = 655;
    static constexpr int CdMessage = 435;
    static constexpr int NoCdCheck = 786;
    static constexpr int Quiet = 162;
    static constexpr int DisplayTime = 830;
    static constexpr int Automatic = 530;
    static constexpr int ManualOnly = 531;
    static constexpr int AssignAutomatically = 896;
    static constexpr int StartNow = 656;

    struct Values {
        std::string path;
        std::int32_t startMode = 3; // 0, 1 or 3
        bool cdMessage = true;
        bool noCdCheck = false;
        bool quiet = false;
        std::uint32_t displayTime = 0;
        bool manualOnly = false;
        bool assignAutomatically = true;
    };

    class Actions {
    public:
        virtual ~Actions() = default;
        // The program the user picked; none when the choice was cancelled.
        virtual std::optional<std::string> chooseProgram() = 0;
        // What the installation check says of the path, for the status line.
        virtual std::string installationStatus(const std::string& path, bool noCdCheck) = 0;
        virtual bool programExists(const std::string& path) = 0;
        // Starts the program of these settings now, with its messages.
        virtual void startNow(const Values& values) = 0;
        // The warning of OK with a path that names no program.
        virtual void warnNoProgram() = 0;
    };

    // `displayTimes` are the entries of the display-time list, index for index.
    CdSettingsDialog(Values values, std::vector<std::string> displayTimes, Actions& actions)
        : m_values(std::move(values))
        , m_displayTimes(std::move(displayTimes))
        , m_actions(actions)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const Values& values() const { return m_values; }

private:
    Values read(const DialogHost& host) const;
    void updateEnabling(DialogHost& host);
    void updateStatus(DialogHost& host);

    Values m_values;
    std::vector<std::string> m_displayTimes;
    Actions& m_actions;
};

} // namespace dialogs

#pragma once

#include "callerdata/callrecord.h"
#include "cdlookup/cdinstallation.h"
#include "cdlookup/cdresultentry.h"
#include "dialogs/cdprogressdialog.h"
#include "dialogs/cdresultdialog.h"
#include "dialogs/cdselectiondialog.h"
#include "dialogs/cdsettingsdialog.h"
#include "monitor/lookupqueue.h"
#include "net/cdlookup.h"
#include "platform/ddeclient.h"
#include "platform/eventloop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace callerdata {
class AreaLookup;
class Settings;
} // namespace callerdata

namespace platform {
class ProgramLauncher;
}

namespace cdlookup {

class LookupWindow;

// Looks unknown callers up with a telephone-directory program: finds its installation beside
// the configured program path, starts it when needed, talks to it through its DDE
// conversation and reads the subscribers from the result file it writes.
//
// One call is looked up at a time; others wait in the queue. A lookup asks for the exact
// number first and then, while nothing is found, for wider queries (cdqueryvariation.h), at
// most five in all. Every query is an asynchronous execute "R;<number>"; its answer continues
// the lookup after the current event, as the window's command 5374 would. One exact hit is
// stored in the caller directory by itself when the settings say so; otherwise the result
// window or, for several hits, the selection window lets the user decide.
//
// Nothing here waits: starting the program and connecting poll the conversation every 300 ms,
// at most 20 times, so a program that never answers costs six seconds of a timer, not of the
// window.
class PhoneCdLookup final : public net::CdLookup,
                            private dialogs::CdResultDialog::Actions,
                            private dialogs::CdSelectionDialog::Actions,
                            private dialogs::CdSettingsDialog::Actions {
public:
    using ClientFactory = std::function<std::unique_ptr<platform::DdeClient>(
        std::string_view service, std::string_view topic)>;

    static constexpr int ConnectPeriod = 300;
    static constexpr int ConnectTries = 20;
    // The longest number kept in the list of numbers in progress.
    static constexpr std::size_t MaxProgressNumber = 59;
    // The execute command of a query, followed by the number.
    static constexpr std::string_view QueryCommand = "R;";
    // The execute command D-Info programs need before they answer queries.
    static constexpr std::string_view DInfoOpening = "DDE;Tarvolin";

    PhoneCdLookup(callerdata::Settings& settings, platform::EventLoop& loop,
        platform::ProgramLauncher& launcher, ClientFactory clients, LookupWindow& window,
        const callerdata::AreaLookup& areas);
    ~PhoneCdLookup() override;

    bool available() const override;
    void connect() override;
    void tryLink(bool withMessages) override;
    void lookup(const callerdata::CallRecord& call) override;

    // The settings dialog (command 385); the settings are written when it ends with OK.
    void editSettings();
    bool querying() const { return m_attempt != 0; }
    std::size_t queued() const { return m_queue.count(); }

private:
    enum class Messages { Off, On };
    enum class Outcome { Handled, NothingFound };

    // Start: finds or starts the program and connects, then calls `then` with the outcome.
    void start(Messages messages, std::function<void(bool)> then);
    void connectTick();
    // The conversation is there: the start ends as the CD allows.
    void linked();
    void finishStart(bool connected);
    void warnNoConnection();
    void warnNoCd(CdProduct::Kind product);

    void next(std::optional<callerdata::CallRecord> call);
    void beginQuery();
    void sendQuery(const std::string& query);
    void completed();
    Outcome readResults();
    void endLookup();
    void showProgress(const std::string& text);
    void showResult(std::optional<CdResultEntry> entry);
    void showSelection();
    void store(const std::string& name, const std::string& address);

    void copyText(const std::string& text) override;
    void assignName(const std::string& name, const std::string& firstName, const std::string& third) override;
    void copyEntry(std::size_t index) override;
    void assignEntry(std::size_t index) override;

    std::optional<std::string> chooseProgram() override;
    std::string installationStatus(const std::string& path, bool noCdCheck) override;
    bool programExists(const std::string& path) override;
    void startNow(const dialogs::CdSettingsDialog::Values& values) override;
    void warnNoProgram() override;
    void apply(const dialogs::CdSettingsDialog::Values& values);

    std::filesystem::path programPath() const;
    std::string areaForm(std::string_view number) const;
    std::string text(int id) const;
    void message(const std::string& text, int caption) const;

    callerdata::Settings& m_settings;
    platform::EventLoop& m_loop;
    platform::ProgramLauncher& m_launcher;
    ClientFactory m_clients;
    LookupWindow& m_window;
    const callerdata::AreaLookup& m_areas;

    // The conversation, for the product it was opened with.
    std::unique_ptr<platform::DdeClient> m_client;
    std::optional<CdProduct::Kind> m_product;

    // A start in progress.
    bool m_starting = false;
    Messages m_startMessages = Messages::Off;
    int m_connectTries = 0;
    bool m_launched = false;
    CdInstallation::Result m_installation {};
    std::vector<std::function<void(bool)>> m_whenStarted;
    std::unique_ptr<platform::EventLoop::Timer> m_connectTimer;

    // The lookup in progress.
    monitor::LookupQueue m_queue;
    std::vector<std::string> m_inProgress;
    std::optional<callerdata::CallRecord> m_call;
    int m_attempt = 0;
    bool m_cancelled = false;
    bool m_acknowledged = false;
    std::unique_ptr<platform::EventLoop::Queue> m_completion;
    std::unique_ptr<platform::EventLoop::Queue> m_nextCall;

    std::unique_ptr<dialogs::CdProgressDialog> m_progress;
    std::unique_ptr<dialogs::DialogHost> m_progressWindow;
    std::unique_ptr<dialogs::CdResultDialog> m_result;
    std::unique_ptr<dialogs::DialogHost> m_resultWindow;
    std::unique_ptr<platform::EventLoop::Timer> m_resultTimer;
    std::vector<CdResultEntry> m_entries;
    std::unique_ptr<dialogs::CdSelectionDialog> m_selection;
    std::unique_ptr<dialogs::DialogHost> m_selectionWindow;
    // The call the open result or selection window belongs to.
    std::optional<callerdata::CallRecord> m_shownCall;
};

} // namespace cdlookup

#pragma once

#include "capi/capistreamlink.h"
#include "monitor/announcementsource.h"
#include "monitor/monitorlink.h"
#include "monitor/monitorstate.h"
#include "notelib/notedataline.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace monitor {

class CallMonitorHost;

// The monitor link: the CAPI stream link that listens for every incoming call and decides, call
// by call, how it is answered. An ordinary call is built and announced and then left ringing
// at the other terminals ("ignore"), or kept pending while the user may still reject it with
// F12; a call decided for rejection is handed to the reject command (129 with 1111); a data
// call for the note program and a call to record an announcement are accepted. Once a call of
// its own is connected, the link plays the reject announcement (mode 2), carries the note
// program's data (mode 0) or feeds the recorder (mode 3).
//
// The link listens with the EAZ mask of the settings, the CIP mask 0x9FFF03FF on CAPI 2.0 (the
// settings' service mask on CAPI 1.1) and the Info mask 63; with SecondCard it listens on the
// next controller as well, through a second link of its own.
class CallMonitor final : public capi::CAPIStreamLink, public MonitorLink, public notelib::NoteDataLine {
public:
    static constexpr std::uint32_t Capi20CipMask = 0x9FFF03FF;
    static constexpr std::uint32_t InfoMask = 63;
    // The markers of the CAPI layer for calls without a delivered number.
    static constexpr std::string_view UnknownMarker = "<unbekannt>";
    static constexpr std::string_view UnknownIsdnMarker = "<unbek.ISDN>";
    // B-channel protocols, in the numbering of the CAPI 1.1 SELECT_B2/B3_PROTOCOL requests.
    static constexpr std::uint8_t B2Transparent = 3;
    static constexpr std::uint8_t B2NoteData = 1;
    static constexpr std::uint8_t B3Transparent = 4;

    CallMonitor(
        capi::CAPIAccess& access, const MonitorSetup& setup, CallMonitorHost& host, int controller = 0);
    ~CallMonitor() override;

    // The factory MonitorControl creates monitors with; every monitor it makes works for `host`.
    static MonitorFactory factory(CallMonitorHost& host);

    MonitorState& monitorState() { return m_monitor; }
    const MonitorState& monitorState() const { return m_monitor; }
    std::uint8_t b2Protocol() const { return m_b2Protocol; }
    std::uint8_t b3Protocol() const { return m_b3Protocol; }
    CallMonitor* secondLink() const { return m_second.get(); }
    // The link the current call came in on: this one, or the second one (the next controller's),
    // which takes the calls that come while this one is still busy with an earlier call. Ending
    // the ringing, a reject and the pending test go to this link.
    CallMonitor& callLink();

    // --- MonitorLink ---
    capi::CAPILink& link() override { return callLink(); }
    bool SendingAnnouncement() const override;
    // The program's own call (mode 1) goes out on the first link, whose hooks follow it; how it
    // ends is shown in the status line.
    bool dial(const std::string& number) override;

    // --- hooks of the CAPI layer ---
    unsigned AnkommenderRuf(unsigned service, unsigned addService, const std::string& called,
        const std::string& calling, const std::string& numberInfo) override;
    void VerbindungIstAufgebaut() override;
    int SendeNaechstenBlock() override;
    void DatenGesendet() override;
    void DatenEmpfangen(std::span<const uint8_t> data) override;
    // A block of the note library, sent as one data block of the note-program call.
    void sendBlock(std::span<const std::uint8_t> block) override;
    void VerbindungWurdeBeendet(uint16_t reason) override;
    void B3Beendet() override;
    void ListenFehler(uint16_t info) override;
    void ConnectFailed(uint16_t info) override;

private:
    void traceText(int id);
    bool isNoteDataCall(unsigned service, const std::string& called) const;
    void playAnnouncement();
    void topUpAnnouncement();
    // The status line after the own call ended with `info`: the dialled number and why.
    void showDialOutcome(uint16_t info);

    CallMonitorHost& m_host;
    MonitorState m_monitor;
    // The announcement being played, read piece by piece as the line takes it.
    std::unique_ptr<AnnouncementStream> m_announcement;
    std::vector<std::uint8_t> m_piece;
    // The number of the own outgoing call, for the status line when it ends.
    std::string m_dialled;
    std::unique_ptr<CallMonitor> m_second;
};

} // namespace monitor

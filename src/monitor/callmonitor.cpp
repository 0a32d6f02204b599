#include "monitor/callmonitor.h"

#include "base/fixedtext.h"
#include "base/textformat.h"
#include "callerdata/settings.h"
#include "capi/capiaccess.h"
#include "capi/infotext.h"
#include "capi/tracelog.h"
#include "monitor/announcementrecorder.h"
#include "monitor/announcementsource.h"
#include "monitor/callmonitorhost.h"
#include "monitor/commandids.h"
#include "monitor/repeatsuppression.h"
#include "notelib/notelibrary.h"
#include "platform/clock.h"
#include "platform/desktopproperties.h"
#include "platform/desktopservices.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace monitor {

namespace {

// String ids of the trace lines and messages.
constexpr int IncomingCallTraceId = 2460; // "\n**  Incoming call: SI: %0X, Add-SI: %0X, Source/EAZ: %s\n"
constexpr int OriginTraceId = 2461; // "     origin: %s, info: %s\n"
constexpr int NoteDataCallTraceId = 2462;
constexpr int AutomaticRejectTraceId = 2463;
constexpr int ConnectionUpTraceId = 2465;
constexpr int AnnouncementMissingId
    = 2466; // "\nThe File:\n >%s<\nfor reject-announcement could not be opened."
constexpr int ConnectionEndedTraceId = 2455; // "\n\n*%ld* VerbindungWurdeBeendet( %0X ): %s"
constexpr int NoteDisconnectFailedTraceId = 2456;
constexpr int NoteDataReceivedTraceId = 2457;
constexpr int RecordingDataTraceId = 2458;
constexpr int NoteDataSentTraceId = 2459;
constexpr int PlayingAnnouncementId = 2125; // "Reject: Playing %s"
constexpr int ListenFailedFirstId = 2408; // 2408 to 2411 joined
constexpr int FatalCaptionId = 105;
constexpr int DialStatusId = 4530; // "Call to number: %s"

constexpr unsigned DataService = 7;

std::string text(int id)
{
    return platform::services().strings->text(id);
}

bool beginsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool cardNeedsAlert(const char* manufacturer)
{
    if (manufacturer == nullptr)
        return false;
    const std::string_view maker(manufacturer);
    return maker.find("AVM") != std::string_view::npos || maker.find("TELES") != std::string_view::npos;
}

} // namespace

CallMonitor::CallMonitor(
    capi::CAPIAccess& access, const MonitorSetup& setup, CallMonitorHost& host, int controller)
    : capi::CAPIStreamLink(&access, controller)
    , m_host(host)
{
    if (setup.trace != nullptr)
        setTrace(setup.trace);
    m_monitor.CreationTime = platform::services().clock->now();
    m_monitor.AlertFirst = cardNeedsAlert(access.manufacturer());
    m_b2Protocol = B2Transparent;
    m_b3Protocol = B3Transparent;

    const callerdata::Settings& settings = host.settings();
    const std::uint32_t cipMask = access.isCapi20() ? Capi20CipMask : settings.ServiceMask;
    // The next controller listens first, so that its refusal is reported before the own one's
    // confirmation arrives.
    if (controller == 0 && settings.SecondCard != 0)
        m_second = std::make_unique<CallMonitor>(access, setup, host, controller + 1);
    ListenRequest(settings.EazMask, cipMask, InfoMask);
}

CallMonitor::~CallMonitor()
{
    m_host.noteLibrary().QuillboxStop();
    m_host.noteLibrary().releaseDataLine(*this);
    m_monitor.SendingAnnouncement = false;
}

MonitorFactory CallMonitor::factory(CallMonitorHost& host)
{
    return [&host](capi::CAPIAccess& access, const MonitorSetup& setup) -> std::unique_ptr<MonitorLink> {
        return std::make_unique<CallMonitor>(access, setup, host);
    };
}

namespace {

// A link that still has something to do with its call: it rings, or a connection of the
// program's own is being made, up or being cleared. A call that was left to the other
// terminals keeps its link only until the exchange ends it.
bool hasCall(const capi::CAPILink& link)
{
    switch (link.state()) {
    case capi::LinkState::Inactive:
    case capi::LinkState::Listening:
    case capi::LinkState::ReleasedPending:
        return false;
    default:
        return true;
    }
}

bool offered(const capi::CAPILink& link)
{
    return link.state() == capi::LinkState::Offered;
}

} // namespace

CallMonitor& CallMonitor::callLink()
{
    // A call comes in on the first link that is free: on the second one while the first still
    // waits for the end of an earlier call. The ringing call comes first.
    if (!m_second || offered(*this))
        return *this;
    if (offered(*m_second))
        return *m_second;
    if (!hasCall(*this) && hasCall(*m_second))
        return *m_second;
    return *this;
}

bool CallMonitor::SendingAnnouncement() const
{
    return m_monitor.SendingAnnouncement || (m_second && m_second->m_monitor.SendingAnnouncement);
}

void CallMonitor::traceText(int id)
{
    if (m_trace != nullptr)
        m_trace->write("%s", text(id).c_str());
}

bool CallMonitor::isNoteDataCall(unsigned service, const std::string& called) const
{
    if (!m_host.noteForwarding() || service != DataService)
        return false;
    // The note program's own number, compared without regard to case over the length of the
    // called number: a shorter own number does not match.
    const std::string_view own = base::fixedText(m_host.settings().NoteTarget);
    for (std::size_t i = 0; i < called.size(); ++i) {
        const char ownChar = i < own.size() ? own[i] : '\0';
        if (upper(called[i]) != upper(ownChar))
            return false;
    }
    return true;
}

unsigned CallMonitor::AnkommenderRuf(unsigned service, unsigned addService,
    const std::string& calledDelivered, const std::string& callingDelivered, const std::string& numberInfo)
{
    const callerdata::Settings& settings = m_host.settings();

    // The CAPI layer marks numbers it did not get in German; the program shows its own texts.
    std::string called = calledDelivered;
    if (called.empty() || beginsWith(called, UnknownMarker))
        called = text(CallBuilder::UnknownNumberTextId);
    std::string calling = callingDelivered;
    if (calling.empty() || beginsWith(calling, UnknownMarker))
        calling = text(CallBuilder::UnknownNumberTextId);
    else if (beginsWith(calling, UnknownIsdnMarker))
        calling = text(CallBuilder::SuppressedNumberTextId);

    if (m_trace != nullptr) {
        m_trace->write("%s",
            base::formatText(
                text(IncomingCallTraceId), { std::int64_t { service }, std::int64_t { addService }, called })
                .c_str());
        m_trace->write("%s", base::formatText(text(OriginTraceId), { calling, numberInfo }).c_str());
    }

    if (settings.InitAfterEveryCall != 0
        && m_host.repeats().isRepeat(calling, platform::services().clock->now()))
        return PendingResponse;

    m_monitor.MonitorMode = MonitorState::Mode::Idle;
    bool display = true;

    if (isNoteDataCall(service, called)) {
        traceText(NoteDataCallTraceId);
        m_monitor.MonitorMode = MonitorState::Mode::NoteDataCall;
    }

    // A dialler program sets this while it dials; its own calls are not to be shown.
    if (const auto dialling = platform::desktopServices().properties->value(platform::property::DialerActive);
        dialling && *dialling != 0)
        display = false;

    if (m_monitor.RecordArmed)
        m_monitor.MonitorMode = MonitorState::Mode::RecordAnnouncement;

    m_b2Protocol = B2Transparent;
    m_b3Protocol = B3Transparent;
    m_monitor.AnnouncementFile.clear();
    std::int32_t decision = 0;

    if (display) {
        const callerdata::MsnEntry* msn = settings.FindMsnEntry(called, service);
        if ((msn != nullptr && (msn->Attributes & callerdata::MsnEntry::NotWatched) != 0)
            || (msn == nullptr && settings.OnlyListedMsns != 0))
            display = false;
        if (display)
            decision = m_host.BuildAndAnnounce({ calling, called, service, addService, msn }, m_monitor);
    }

    std::memset(m_monitor.NoteCaller, 0, sizeof m_monitor.NoteCaller);
    if (m_monitor.MonitorMode == MonitorState::Mode::NoteDataCall
        || m_monitor.MonitorMode == MonitorState::Mode::RecordAnnouncement) {
        const std::size_t length = std::min(calling.size(), MonitorState::NoteCallerLength);
        std::memcpy(m_monitor.NoteCaller, calling.data(), length);
        if (m_monitor.MonitorMode == MonitorState::Mode::NoteDataCall)
            m_b2Protocol = B2NoteData;
        return kAccept;
    }

    if (decision != 0 && display) {
        traceText(AutomaticRejectTraceId);
        const auto cause = static_cast<unsigned>(settings.RejectCause);
        if (cause != 0 && !m_pCAPIAccess->isCapi20()) {
            DisconnectRequest(cause);
            return cause;
        }
        m_host.postCommand(command::Reject, command::AutomaticReject);
        return PendingResponse;
    }

    if (settings.RejectHotkey == 0 || !display)
        return kIgnore;
    if (m_pCAPIAccess->isCapi20() && m_monitor.AlertFirst)
        AlertRequest();
    return PendingResponse;
}

void CallMonitor::VerbindungIstAufgebaut()
{
    traceText(ConnectionUpTraceId);
    m_host.ResKlingel();
    switch (m_monitor.MonitorMode) {
    case MonitorState::Mode::NoteDataCall:
        if (!m_host.noteForwarding())
            return;
        m_host.noteLibrary().setDataLine(*this);
        // The library refuses a caller it does not serve; nobody else answers the call then.
        if (m_host.noteLibrary().RCOConnectInd(m_monitor.NoteCaller) == 0) {
            if (m_trace != nullptr)
                m_trace->write("\nRCOConnectInd - Fehler");
            DisconnectRequest(0);
            return;
        }
        m_host.noteLibrary().QuillboxStart();
        break;
    case MonitorState::Mode::RejectAnnouncement:
        playAnnouncement();
        return;
    case MonitorState::Mode::RecordAnnouncement:
        if (AnnouncementRecorder* recorder = m_host.recorder())
            recorder->start();
        break;
    default:
        return;
    }
    m_monitor.SendingAnnouncement = true;
    m_host.postCommand(command::WaitForAnnouncement, 0);
}

void CallMonitor::playAnnouncement()
{
    const std::string file = m_monitor.AnnouncementFile;
    m_announcement = AnnouncementSource::Open(file);
    if (!m_announcement) {
        DisconnectRequest(0);
        m_host.showMainWindow();
        platform::services().messageBox->show(base::formatText(text(AnnouncementMissingId), { file }),
            text(FatalCaptionId), platform::MessageIcon::Stop, platform::MessageButtons::Ok);
        return;
    }
    m_host.setStatusText(base::formatText(text(PlayingAnnouncementId), { file }));
    m_monitor.SendingAnnouncement = true;
    m_host.postCommand(command::WaitForAnnouncement, 0);
    // The first blocks fill the window; each confirmation then reads on. An empty
    // announcement ends here at once: nothing queued and nothing to confirm.
    while (unconfirmedBlocks() < window() && SendeNaechstenBlock()) { }
}

// The file is read a piece ahead of the line, not queued whole: a long announcement would
// otherwise be read in one go on the window's thread and held in memory for its whole length.
void CallMonitor::topUpAnnouncement()
{
    while (m_announcement && m_SendQueue.totalLength() < AnnouncementSource::BlockSize) {
        m_piece.resize(AnnouncementSource::BlockSize);
        const std::size_t got = m_announcement->read(m_piece);
        if (got == 0) {
            m_announcement.reset();
            m_piece = {};
            break;
        }
        m_SendQueue.append(std::span<const std::uint8_t>(m_piece).first(got));
    }
}

int CallMonitor::SendeNaechstenBlock()
{
    topUpAnnouncement();
    return capi::CAPIStreamLink::SendeNaechstenBlock();
}

void CallMonitor::DatenGesendet()
{
    switch (m_monitor.MonitorMode) {
    case MonitorState::Mode::NoteDataCall:
        if (m_host.noteForwarding()) {
            m_host.noteLibrary().RCODataSentInd();
            traceText(NoteDataSentTraceId);
        }
        break;
    case MonitorState::Mode::RejectAnnouncement:
        DisconnectRequest(0);
        m_monitor.AnnouncementFile.clear();
        break;
    default:
        break;
    }
}

void CallMonitor::DatenEmpfangen(std::span<const uint8_t> data)
{
    capi::CAPIStreamLink::DatenEmpfangen(data);
    if (m_monitor.MonitorMode == MonitorState::Mode::NoteDataCall && m_host.noteForwarding()) {
        // The note library's thread fetches the block from the library's own locked queue; the
        // link's queue belongs to this thread.
        m_ReceiveQueue.clear();
        m_host.noteLibrary().dataReceived(data);
        m_host.noteLibrary().RCODataRecvInd();
        traceText(NoteDataReceivedTraceId);
        return;
    }
    // Nobody else reads the receive queue: what is not recorded is dropped, so that a long
    // connection cannot fill the memory.
    m_ReceiveQueue.clear();
    if (m_monitor.MonitorMode == MonitorState::Mode::RecordAnnouncement) {
        AnnouncementRecorder* recorder = m_host.recorder();
        if (recorder != nullptr && recorder->isOpen()) {
            traceText(RecordingDataTraceId);
            recorder->store(data);
        }
    }
}

void CallMonitor::sendBlock(std::span<const std::uint8_t> block)
{
    if (m_monitor.MonitorMode == MonitorState::Mode::NoteDataCall)
        queueSend(block);
}

void CallMonitor::VerbindungWurdeBeendet(uint16_t reason)
{
    if (m_trace != nullptr) {
        const std::string cause = capi::InfoText(reason);
        m_trace->write("%s",
            base::formatText(text(ConnectionEndedTraceId),
                { static_cast<std::int64_t>(m_PLCI), std::int64_t { reason }, std::string_view(cause) })
                .c_str());
    }
    m_monitor.SendingAnnouncement = false;
    m_monitor.AnnouncementFile.clear();
    m_announcement.reset();
    m_host.ResKlingel();
    switch (m_monitor.MonitorMode) {
    case MonitorState::Mode::NoteDataCall:
        if (m_host.noteForwarding()) {
            if (m_host.noteLibrary().RCODisconnectInd(reason) == 0)
                traceText(NoteDisconnectFailedTraceId);
            m_host.noteLibrary().QuillboxStop();
            m_host.noteLibrary().releaseDataLine(*this);
        }
        break;
    case MonitorState::Mode::OwnOutgoingCall:
        showDialOutcome(reason);
        QueuesNeuAnlegen();
        m_host.postCommand(command::RecreateMonitor, 0);
        break;
    case MonitorState::Mode::RejectAnnouncement:
        QueuesNeuAnlegen();
        m_host.postCommand(command::RecreateMonitor, 0);
        break;
    case MonitorState::Mode::RecordAnnouncement:
        if (AnnouncementRecorder* recorder = m_host.recorder())
            recorder->stop();
        break;
    default:
        break;
    }
    m_monitor.MonitorMode = MonitorState::Mode::Idle;
}

void CallMonitor::B3Beendet()
{
    VerbindungWurdeBeendet(0);
}

bool CallMonitor::dial(const std::string& number)
{
    if (state() != capi::LinkState::Listening)
        return false;
    ConnectRequest(number.c_str(), SpeechService, 0, nullptr, 0);
    m_monitor.MonitorMode = MonitorState::Mode::OwnOutgoingCall;
    m_dialled = number;
    return true;
}

void CallMonitor::ConnectFailed(uint16_t info)
{
    capi::CAPIStreamLink::ConnectFailed(info);
    if (m_monitor.MonitorMode != MonitorState::Mode::OwnOutgoingCall)
        return;
    showDialOutcome(info);
    m_monitor.MonitorMode = MonitorState::Mode::Idle;
}

void CallMonitor::showDialOutcome(uint16_t info)
{
    // A busy line, an unknown number or a far end that did not answer reaches the user here:
    // the exchange tells it as the reason of the disconnect.
    m_host.setStatusText(
        base::formatText(text(DialStatusId), { std::string_view(m_dialled) }) + ": " + capi::InfoText(info));
}

void CallMonitor::ListenFehler(uint16_t info)
{
    if (info == 0)
        return;
    std::string format;
    for (int id = ListenFailedFirstId; id < ListenFailedFirstId + 4; ++id)
        format += text(id);
    const std::string reason = capi::InfoText(info);
    m_host.showMainWindow();
    platform::services().messageBox->show(
        base::formatText(format, { std::int64_t { info }, std::string_view(reason) }), text(FatalCaptionId),
        platform::MessageIcon::Stop, platform::MessageButtons::Ok);
}

} // namespace monitor

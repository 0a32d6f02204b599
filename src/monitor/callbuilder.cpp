/*
 * Builds the call record for an incoming call and decides whether to reject it automatically.
 * Build clears the record, normalises the number and looks the caller up in the directory. It
 * counts the call there and marks the settings dirty. The rules for missing numbers and the called
 * number's MSN rule can then raise the decision, and an announcement file is stored on the monitor
 * state when one exists. Complete fills the same texts for records that need them later. Texts
 * come from the string table and the time from the clock, both through the platform services.
 */
#include "monitor/callbuilder.h"

#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/msnentry.h"
#include "callerdata/rejectmessageentry.h"
#include "callerdata/settings.h"
#include "capi/tracelog.h"
#include "monitor/monitorstate.h"
#include "monitor/msnrejectrule.h"
#include "monitor/rejectmarkers.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>

namespace monitor {

namespace {

std::string text(int id)
{
    return platform::services().strings->text(id);
}

// A settings text for calls without a number; its first byte is 0xFF while it was never set.
template <std::size_t N> std::string configuredText(const char (&field)[N], int fallbackId)
{
    // An unset field, marked by a first byte of 0xFF, gives the string table's text; an empty
    // field stays empty.
    const std::string_view value = base::fixedText(field);
    if (!value.empty() && static_cast<unsigned char>(value.front()) == 0xFF)
        return text(fallbackId);
    return std::string(value);
}

constexpr bool isGerman(std::int32_t language)
{
    return language == 0;
}

} // namespace

CallBuilder::CallBuilder(
    callerdata::Settings& settings, const callerdata::AreaLookup& areas, RejectMarkers& markers)
    : m_settings(settings)
    , m_areas(areas)
    , m_markers(markers)
{
}

std::string CallBuilder::NormaliseNumber(std::string_view number, int zeroPadding)
{
    // A number that does not begin with a digit, such as the suppressed-number text, is returned
    // unchanged.
    std::string result(number);
    if (!callerdata::beginsWithDigit(result))
        return result;
    const std::size_t length = number.size();
    // A value below -1 removes that many leading characters: with -2, "0301234" (7 characters)
    // loses "03" and becomes "01234", which then keeps its '0' because the value is not -1 and the
    // length was over 5.
    if (zeroPadding < -1 && length > 2)
        result.erase(0, static_cast<std::size_t>(-zeroPadding));
    // With 10, "1234567890" becomes "01234567890"; with 0, "0301" (4 characters) becomes "301",
    // because the original length is at most 5.
    if (callerdata::beginsWithDigit(result) && result.front() != '0' && zeroPadding > 0
        && length >= static_cast<std::size_t>(zeroPadding))
        result.insert(0, 1, '0');
    else if (!result.empty() && result.front() == '0' && (zeroPadding == -1 || length <= 5))
        result.erase(0, 1);
    return result;
}

std::string CallBuilder::UnknownNumberText(const callerdata::Settings& settings)
{
    return configuredText(settings.UnknownNumberText, UnknownNumberTextId);
}

std::string CallBuilder::UnknownNameText(const callerdata::Settings& settings)
{
    return configuredText(settings.UnknownNameText, UnknownCallerTextId);
}

std::int32_t CallBuilder::Build(const Incoming& incoming, MonitorState* monitor, callerdata::CallRecord& call)
{
    std::string_view number = incoming.callerNumber;
    // A leading '*' is dropped before normalising.
    if (!number.empty() && number.front() == '*')
        number.remove_prefix(1);

    call = callerdata::CallRecord::Cleared();
    call.setCallerNumber(NormaliseNumber(number, m_settings.ZeroPadding));
    // Only the low byte of each service value is kept.
    call.Service = static_cast<std::uint16_t>(incoming.service & 0xFFu);
    call.AddService = static_cast<std::uint16_t>(incoming.addService & 0xFFu);
    call.CallTime = static_cast<std::uint32_t>(platform::services().clock->now());
    if (monitor != nullptr && monitor->MonitorMode == MonitorState::Mode::NoteDataCall)
        call.CallFlags = callerdata::CallRecord::NoteCallFlag;

    // 0 means no reject; a directory entry's own Reject value is taken as it stands, while the
    // other rules set 1.
    std::int32_t decision = 0;
    auto& directory = m_settings.directory();
    const callerdata::CallerEntry* entry = directory.FindCaller(
        call.callerNumber(), call.Service, call.AddService, callerdata::CallerDirectory::Wildcards::Included);
    if (entry != nullptr) {
        decision = entry->Reject;
        // Finding the entry counts the call on it and marks the settings for saving.
        directory.RecordCall(*entry, call.CallTime);
        call.linkDirectoryEntry(entry);
        m_settings.markDirty();
        if (decision != 0 && m_trace != nullptr)
            m_trace->write("* Anr Abweis *");
        // A reject with a message looks up the entry's message file, which is kept only when a
        // monitor exists.
        if (decision != 0 && (entry->Flags & callerdata::CallerEntry::RejectWithMessageFlag) != 0
            && monitor != nullptr) {
            const callerdata::RejectMessageEntry* message = m_settings.FindRejectMessage(
                entry->number(), entry->name(), static_cast<std::uint32_t>(std::int32_t { entry->Service }));
            if (message != nullptr)
                monitor->AnnouncementFile = std::string(message->file());
        }
    } else if (m_settings.RejectNotInDirectory != 0) {
        decision = 1;
    }

    // The missing-number rules run after the directory lookup and can only raise the decision to
    // 1; their announcement replaces one set above.
    rejectWithoutNumber(call, monitor, decision);
    // AutoReject records the decision before the MSN rule, so a reject made only by that rule is
    // not stored in the record.
    call.AutoReject = static_cast<std::uint16_t>(decision);

    if (entry != nullptr)
        call.setCallerName(entry->name());
    else
        nameUnknownCaller(call);
    call.setCalledNumber(incoming.calledNumber);

    // The MSN rule is asked only while nothing has rejected yet, and it judges the call's local
    // time.
    if (incoming.msn != nullptr && decision == 0) {
        const auto rule
            = MsnRejectRule::Evaluate(*incoming.msn, platform::services().clock->localTime(call.CallTime));
        decision = rule.reject ? 1 : 0;
        if (rule.withRejectFile && monitor != nullptr)
            monitor->AnnouncementFile = std::string(incoming.msn->rejectFile());
    }

    // A reject still without an announcement uses the general message file, unless rejecting by
    // busy tone is set.
    if (decision != 0 && monitor != nullptr && monitor->AnnouncementFile.empty()
        && m_settings.RejectByBusyTone == 0)
        monitor->AnnouncementFile = std::string(base::fixedText(m_settings.RejectMessageFile));
    return decision;
}

void CallBuilder::rejectWithoutNumber(
    const callerdata::CallRecord& call, MonitorState* monitor, std::int32_t& decision) const
{
    const std::string_view number = call.callerNumber();
    RejectMarkers::Marker marker = RejectMarkers::Marker::Suppressed;
    std::int32_t rejectSetting = 0;
    std::string_view announcement;
    // A number equal to the suppressed-number text counts as suppressed, and any other number that
    // does not begin with a digit counts as unidentified; a number that begins with a digit leaves
    // the decision alone.
    if (number == text(SuppressedNumberTextId)) {
        marker = RejectMarkers::Marker::Suppressed;
        rejectSetting = m_settings.RejectSuppressed;
        announcement = base::fixedText(m_settings.SuppressedRejectMessage);
    } else if (!callerdata::beginsWithDigit(number)) {
        marker = RejectMarkers::Marker::Unidentified;
        rejectSetting = m_settings.RejectUnidentified;
        announcement = base::fixedText(m_settings.UnidentifiedRejectMessage);
    } else {
        return;
    }
    // A marker alone rejects without touching the announcement; the setting rejects and also sets
    // the announcement, even an empty one.
    if (m_markers.rejects(marker))
        decision = 1;
    if (rejectSetting != 0) {
        decision = 1;
        if (monitor != nullptr)
            monitor->AnnouncementFile = std::string(announcement);
    }
}

void CallBuilder::nameUnknownCaller(callerdata::CallRecord& call) const
{
    // Outside language 0 the name is always the string table's text, and the display number is
    // left for Complete.
    if (!isGerman(m_settings.Language)) {
        call.setCallerName(text(UnknownCallerTextId));
        return;
    }
    const std::string_view number = call.callerNumber();
    const callerdata::AreaLookup::Match match = m_areas.Find(number);
    // A place name is shown only with ShowPlace set, in angle brackets: a match named X gives
    // "<X>".
    if (match.hasName() && m_settings.ShowPlace != 0)
        call.setCallerName("<" + std::string(match.name()) + ">");
    else
        call.setCallerName(text(UnknownCallerTextId));
    // The prefix is capped at the number's length; with a 3-character area prefix, "0301234" shows
    // as "(030)1234".
    const std::size_t prefix = std::min(match.prefixLength(), number.size());
    if (prefix > 0 && m_settings.AreaCodeInParentheses != 0)
        call.setDisplayNumber(
            "(" + std::string(number.substr(0, prefix)) + ")" + std::string(number.substr(prefix)));
}

void CallBuilder::Complete(callerdata::CallRecord& record)
{
    // The display number falls back to the caller number when nothing set it.
    if (record.displayNumber().empty())
        record.setDisplayNumber(record.callerNumber());
    // Only numbered records without a name are looked up again; unlike Build, this lookup does not
    // count the call in the directory.
    if (record.hasNumber() && record.callerName().empty()) {
        const callerdata::CallerEntry* entry = m_settings.directory().FindCaller(record.callerNumber(),
            record.Service, record.AddService, callerdata::CallerDirectory::Wildcards::Included);
        record.linkDirectoryEntry(entry);
        if (entry != nullptr) {
            record.AutoReject = static_cast<std::uint16_t>(entry->Reject);
            record.setCallerName(entry->name());
        } else {
            nameUnknownCaller(record);
        }
    }
    // A record without a number shows the configured unknown text, except the suppressed-number
    // text, which stays as its own display number.
    if (!record.hasNumber() && record.callerNumber() != text(SuppressedNumberTextId))
        record.setDisplayNumber(UnknownNumberText(m_settings));
}

} // namespace monitor

/*
 * Turns the settings and a selected call record into one CallLineAction::Action value without
 * acting on it; the caller inspects the variant and carries it out. Both mouse paths dial through
 * DialNumberCheck, and the number it returns, not the raw caller number, is the one dialled.
 */
#include "mainwindow/calllineaction.h"

#include "base/fixedtext.h"
#include "callerdata/callrecord.h"
#include "callerdata/settings.h"
#include "dialout/dialnumbercheck.h"

namespace mainwindow {

namespace {

// A dial of the record's number, with the check's message when it is refused with one.
CallLineAction::Action dialOrRefuse(const callerdata::CallRecord& record)
{
    const dialout::DialNumberCheck::Result checked = dialout::DialNumberCheck::Check(record.callerNumber());
    if (checked.ok())
        return CallLineAction::Dial { checked.number };
    // A refusal without a message id yields Nothing, so the click has no visible effect.
    if (checked.messageId() != 0)
        return CallLineAction::Message { checked.messageId(), dialout::DialNumberCheck::CaptionId };
    return CallLineAction::Nothing {};
}

} // namespace

std::string CallLineAction::StartProgram::expanded() const
{
    std::string text = commandLine;
    const auto at = text.find(NumberToken);
    // Only the first "$R" is replaced: "look $R" with 0201123456 gives "look 0201123456", and a
    // second "$R" stays as typed.
    if (at != std::string::npos)
        text.replace(at, NumberToken.size(), number);
    return text;
}

CallLineAction::Action CallLineAction::DoubleClick(
    const callerdata::Settings& settings, const callerdata::CallRecord& record)
{
    switch (settings.DoubleClickMode) {
    case 0:
        return OpenEntry {};
    case 1: {
        const std::string_view program = base::fixedText(settings.DoubleClickProgram);
        // An empty configured program makes mode 1 do nothing rather than start an empty command
        // line.
        if (program.empty())
            return Nothing {};
        return StartProgram { std::string(program), std::string(record.callerNumber()),
            settings.DoubleClickConfirm != 0 };
    }
    case 2:
        if (!record.hasNumber())
            return Message { NoNumberForCdId, MessageCaptionId };
        return CdLookup {};
    case 3:
        return dialOrRefuse(record);
    default:
        return Nothing {};
    }
}

CallLineAction::Action CallLineAction::RightClick(
    const callerdata::Settings& settings, const callerdata::CallRecord& record)
{
    if (settings.NoRightClickDial != 0 || !record.hasNumber())
        return Nothing {};
    const dialout::DialNumberCheck::Result checked = dialout::DialNumberCheck::Check(record.callerNumber());
    // Unlike the double click, a refused number shows no message here.
    if (!checked.ok())
        return Nothing {};
    return Dial { checked.number };
}

} // namespace mainwindow

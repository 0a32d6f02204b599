/*
 * Turns the words of one control request into Simulator calls. run dispatches on the first word,
 * the verb, to a helper that parses the rest, checks every number and call id, and only then calls
 * the simulator and returns its Outcome. Options come as --name VALUE pairs or bare --flag words,
 * which parseArguments collects into a Parsed record. Numeric options start from defaults, and
 * numberOption overwrites a default only when the option is given. Text meant for the client, such
 * as a new call id or the status JSON, goes to output.
 */
#include "controlcommand.h"

#include "localfile.h"
#include "simulator.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace isdnsim {

namespace {

constexpr size_t MaximumSendFile = 16u * 1024 * 1024;

// Must list the same verbs that run dispatches on; isVerb answers from this list.
constexpr std::array<const char*, 12> verbs { "call", "datacall", "hangup", "info", "dtmf", "play", "record",
    "send", "number", "channels", "status", "reset" };

bool parseNumber(const std::string& text, uint64_t maximum, uint64_t& value)
{
    int base = 10;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // A 0x or 0X prefix followed by at least one digit selects base 16: "0x1F" gives 31. A bare
    // "0x" stays in base 10 and fails, because parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    uint64_t parsed = 0;
    const auto result = std::from_chars(begin, end, parsed, base);
    // The whole text must be consumed, so "12a" and "" are refused. Values above maximum are
    // refused rather than clamped, and from_chars rejects a leading minus for the unsigned type.
    if (result.ec != std::errc() || result.ptr != end || begin == end || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// Options of one verb: those in `valued` take the next argument, those in `flags` stand alone.
struct Parsed {
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::string> positional;
    // The order the valued options came in (for "info", which may carry several).
    std::vector<std::pair<std::string, std::string>> ordered;
};

bool parseArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& valued,
    const std::vector<std::string>& flags, Parsed& parsed, std::string& error)
{
    // Index 0 is the verb and is skipped here; it is used only in error messages.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A bare "--" has no name and is kept as a positional word.
        if (word.size() > 2 && word.rfind("--", 0) == 0) {
            const std::string name = word.substr(2);
            // Flags are checked before valued options, so a name that appears in both lists is
            // taken as a flag.
            if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
                parsed.flags.insert(name);
                continue;
            }
            if (std::find(valued.begin(), valued.end(), name) == valued.end()) {
                error = "unknown option " + word + " for " + arguments[0];
                return false;
            }
            if (i + 1 >= arguments.size()) {
                error = "option " + word + " needs a value";
                return false;
            }
            // The next word is taken as the value even if it starts with "--". A repeated option
            // keeps only its last value in options, while ordered keeps every occurrence.
            parsed.options[name] = arguments[i + 1];
            parsed.ordered.emplace_back(name, arguments[i + 1]);
            ++i;
            continue;
        }
        parsed.positional.push_back(word);
    }
    return true;
}

bool numberOption(
    const Parsed& parsed, const std::string& name, uint64_t maximum, uint64_t& value, std::string& error)
{
    auto found = parsed.options.find(name);
    // An absent option leaves value at the caller's default and is not an error.
    if (found == parsed.options.end())
        return true;
    if (!parseNumber(found->second, maximum, value)) {
        error = "--" + name + " needs a number up to " + std::to_string(maximum) + ", not \"" + found->second
            + "\"";
        return false;
    }
    return true;
}

bool callId(const std::string& text, CallId& id, std::string& error)
{
    uint64_t value = 0;
    // Call ids run from 1 to 0xFFFFFFFF; 0 is refused.
    if (!parseNumber(text, 0xFFFFFFFFu, value) || value == 0) {
        error = "\"" + text + "\" is not a call id";
        return false;
    }
    id = static_cast<CallId>(value);
    return true;
}

std::optional<std::vector<uint8_t>> hexBytes(const std::string& text)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        // Spaces and colons are skipped anywhere, even between the two digits of one byte: "01:02
        // ff" gives 01 02 FF, and "0 1" gives 01.
        if (c == ' ' || c == ':')
            continue;
        const int value = nibble(c);
        if (value < 0)
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>((high << 4) | value));
            high = -1;
        }
    }
    // A dangling half byte or no bytes at all is refused: "abc" and " : " both give nothing.
    if (high >= 0 || bytes.empty())
        return std::nullopt;
    return bytes;
}

Outcome placeCall(
    Simulator& simulator, const std::vector<std::string>& arguments, bool dataCall, std::string& output)
{
    Parsed parsed;
    std::string error;
    // A data call accepts no --cip, --type or --restricted, so its CIP stays 2.
    const std::vector<std::string> valued = dataCall
        ? std::vector<std::string> { "from", "to", "controller", "ring-seconds" }
        : std::vector<std::string> { "from", "to", "cip", "type", "controller", "ring-seconds" };
    const std::vector<std::string> flags
        = dataCall ? std::vector<std::string> {} : std::vector<std::string> { "restricted" };
    if (!parseArguments(arguments, valued, flags, parsed, error))
        return Outcome::failure(error);
    if (!parsed.positional.empty())
        return Outcome::failure("unexpected argument \"" + parsed.positional.front() + "\"");
    // Both numbers are required, and the operator[] reads below rely on this check having found
    // them.
    if (!parsed.options.count("from") || !parsed.options.count("to"))
        return Outcome::failure(arguments[0] + " needs --from NUMBER and --to NUMBER");
    IncomingCall call;
    call.from = parsed.options["from"];
    call.to = parsed.options["to"];
    call.cip = dataCall ? 2 : 1;
    call.restricted = parsed.flags.count("restricted") != 0;
    // Defaults are CIP 1 for a voice call and 2 for a data call, controller 1, and 30 seconds of
    // ringing. Each default is replaced only when its option is given and is in range.
    uint64_t cip = call.cip;
    uint64_t controller = 1;
    uint64_t ringSeconds = 30;
    if (!numberOption(parsed, "cip", 28, cip, error)
        || !numberOption(parsed, "controller", 127, controller, error)
        || !numberOption(parsed, "ring-seconds", 86400, ringSeconds, error))
        return Outcome::failure(error);
    call.cip = static_cast<uint16_t>(cip);
    call.controller = static_cast<unsigned>(controller);
    call.ringSeconds = static_cast<unsigned>(ringSeconds);
    // Without --type the call keeps IncomingCall's default number type.
    if (auto type = parsed.options.find("type"); type != parsed.options.end()) {
        if (type->second == "national")
            call.type = NumberType::National;
        else if (type->second == "international")
            call.type = NumberType::International;
        else if (type->second == "unknown")
            call.type = NumberType::Unknown;
        else
            return Outcome::failure("--type is national, international or unknown");
    }
    CallId id = 0;
    auto outcome = simulator.placeCall(call, id);
    // The new call id goes to output only when the simulator has accepted the call.
    if (outcome.ok())
        output = std::to_string(id) + "\n";
    return outcome;
}

Outcome info(Simulator& simulator, const std::vector<std::string>& arguments)
{
    Parsed parsed;
    std::string error;
    if (!parseArguments(arguments, { "units", "cause", "display", "datetime" }, {}, parsed, error))
        return Outcome::failure(error);
    CallId id = 0;
    // When the positional count is wrong, callId never runs and error stays empty, which selects
    // the generic message.
    if (parsed.positional.size() != 1 || !callId(parsed.positional[0], id, error))
        return Outcome::failure(error.empty() ? "info needs a call id" : error);
    if (parsed.ordered.empty())
        return Outcome::failure("info needs --units N, --cause 0xNN, --display TEXT or --datetime TEXT");
    // Options are applied in the order given. The loop stops at the first failure, after the
    // earlier options have already reached the simulator.
    for (const auto& [name, value] : parsed.ordered) {
        Outcome outcome;
        uint64_t number = 0;
        if (name == "units") {
            if (!parseNumber(value, 999999999, number))
                return Outcome::failure("--units needs a number of charge units");
            outcome = simulator.sendChargeUnits(id, static_cast<unsigned>(number));
        } else if (name == "cause") {
            if (!parseNumber(value, 0xFF, number))
                return Outcome::failure("--cause needs one octet, such as 0xBB");
            outcome = simulator.sendCause(id, static_cast<uint8_t>(number));
        } else if (name == "display") {
            outcome = simulator.sendDisplay(id, value);
        } else {
            outcome = simulator.sendDateTime(id, value);
        }
        if (!outcome.ok())
            return outcome;
    }
    return {};
}

// Verbs of the form "VERB ID ARGUMENT".
Outcome callAndArgument(Simulator& simulator, const std::vector<std::string>& arguments)
{
    const std::string& verb = arguments[0];
    // These verbs take exactly a call id and one argument; no options are parsed.
    if (arguments.size() != 3)
        return Outcome::failure(verb + " needs a call id and one argument");
    CallId id = 0;
    std::string error;
    if (!callId(arguments[1], id, error))
        return Outcome::failure(error);
    const std::string& argument = arguments[2];
    if (verb == "dtmf")
        return simulator.sendDtmf(id, argument);
    if (verb == "play")
        return simulator.play(id, argument);
    if (verb == "record")
        return simulator.record(id, argument);
    // send
    if (!argument.empty() && argument[0] == '@') {
        std::vector<uint8_t> bytes;
        if (!readRegularFile(argument.substr(1), MaximumSendFile, bytes, error))
            return Outcome::failure(error);
        if (bytes.empty())
            return Outcome::failure(argument.substr(1) + " is empty");
        return simulator.sendData(id, std::move(bytes));
    }
    auto bytes = hexBytes(argument);
    if (!bytes)
        return Outcome::failure("send needs hexadecimal bytes (\"0102ff\") or @FILE");
    return simulator.sendData(id, std::move(*bytes));
}

Outcome number(Simulator& simulator, const std::vector<std::string>& arguments)
{
    Parsed parsed;
    std::string error;
    if (!parseArguments(arguments, { "ring-seconds" }, {}, parsed, error))
        return Outcome::failure(error);
    // Example: "number 200 busy --ring-seconds 10" leaves two positional words, the number and the
    // rule.
    if (parsed.positional.size() != 2)
        return Outcome::failure("number needs NUMBER and answer|busy|unknown|noanswer");
    const std::string& digits = parsed.positional[0];
    if (digits.empty() || !isDialString(digits))
        return Outcome::failure("\"" + digits + "\" is not a telephone number");
    const std::string& rule = parsed.positional[1];
    FarEnd behaviour = FarEnd::Answer;
    if (rule == "answer")
        behaviour = FarEnd::Answer;
    else if (rule == "busy")
        behaviour = FarEnd::Busy;
    else if (rule == "unknown")
        behaviour = FarEnd::Unknown;
    else if (rule == "noanswer")
        behaviour = FarEnd::NoAnswer;
    else
        return Outcome::failure("the far end can answer, be busy, be unknown or not answer (noanswer)");
    uint64_t ringSeconds = 30;
    if (!numberOption(parsed, "ring-seconds", 86400, ringSeconds, error))
        return Outcome::failure(error);
    // ring-seconds is passed for every rule, and is 30 when the option is not given.
    simulator.setFarEnd(digits, behaviour, static_cast<unsigned>(ringSeconds));
    return {};
}

Outcome channels(Simulator& simulator, const std::vector<std::string>& arguments)
{
    Parsed parsed;
    std::string error;
    if (!parseArguments(arguments, { "controller" }, {}, parsed, error))
        return Outcome::failure(error);
    uint64_t count = 0;
    uint64_t controller = 0;
    // The count must be 0, 1 or 2. The controller defaults to 0 here, unlike the 1 used by the
    // call verbs.
    if (parsed.positional.size() != 1 || !parseNumber(parsed.positional[0], 2, count))
        return Outcome::failure("channels needs the number of free B channels, 0 to 2");
    if (!numberOption(parsed, "controller", 127, controller, error))
        return Outcome::failure(error);
    return simulator.setFreeChannels(static_cast<unsigned>(count), static_cast<unsigned>(controller));
}

} // namespace

bool ControlCommand::isVerb(const std::string& word)
{
    return std::find(verbs.begin(), verbs.end(), word) != verbs.end();
}

Outcome ControlCommand::run(
    Simulator& simulator, const std::vector<std::string>& arguments, std::string& output)
{
    // Cleared first, so that a failure leaves output empty.
    output.clear();
    if (arguments.empty())
        return Outcome::failure("no verb given");
    const std::string& verb = arguments[0];
    if (verb == "call" || verb == "datacall")
        return placeCall(simulator, arguments, verb == "datacall", output);
    if (verb == "hangup") {
        CallId id = 0;
        std::string error;
        if (arguments.size() != 2 || !callId(arguments[1], id, error))
            return Outcome::failure(error.empty() ? "hangup needs a call id" : error);
        return simulator.hangup(id);
    }
    if (verb == "info")
        return info(simulator, arguments);
    if (verb == "dtmf" || verb == "play" || verb == "record" || verb == "send")
        return callAndArgument(simulator, arguments);
    if (verb == "number")
        return number(simulator, arguments);
    if (verb == "channels")
        return channels(simulator, arguments);
    if (verb == "status") {
        // status takes no further words and answers with the simulator's status as JSON, followed
        // by a newline.
        if (arguments.size() != 1)
            return Outcome::failure("status takes no arguments");
        output = simulator.status().toJson() + "\n";
        return {};
    }
    // reset does not check for further words; any that are given are ignored.
    if (verb == "reset") {
        simulator.reset();
        return {};
    }
    return Outcome::failure("unknown verb \"" + verb + "\"");
}

} // namespace isdnsim

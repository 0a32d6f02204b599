#include "callerdata/settings.h"

#include "base/fixedtext.h"
#include "base/numberscanner.h"
#include "callerdata/linefile.h"
#include "platform/messagebox.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <system_error>

namespace callerdata {

namespace {

// The file is read whole, up to this size; a settings file is a few kilobytes, and a larger
// one is damaged beyond the point where its lines could matter.
constexpr std::uintmax_t MaxFileSize = 16u * 1024 * 1024;

// The $4 record writes 42 in its first field; any other number there is the value of
// DdeWithName from the version that kept it in this place.
constexpr std::uint32_t FourMarker = 42;

// Older versions wrote the caller directory into this file as "number|name" lines; a
// directory number was at most 21 characters long and a name 26.
constexpr std::size_t LegacyNumberLength = 21;
constexpr std::size_t LegacyNameLength = 26;

// An own-number line's From and To are "H:MM" texts; anything of six characters or more is
// not a time and leaves the default.
constexpr std::size_t MaxTimeLength = 5;

// The icon is kept at least this far inside the right and bottom edges of the screen.
constexpr std::int32_t IconMargin = 32;

constexpr std::int32_t AllowedZeroPadding[] = { -3, -2, -1, 6, 7, 8, 9, 10, 11, 12 };
constexpr std::int32_t MaxRejectCause = 7;

constexpr std::string_view MigrationWarning
    = "Achtung: Die Anrufer/Namenzuordnung (in Tarvolin.dat) ist NICHT abw\xE4rtskompatibel zur "
      "Vorg\xE4ngerversion!\nDie alten Daten werden jetzt \xFC"
      "bernommen und im neuen Format gespeichert.";
constexpr std::string_view MigrationCaption = "Meldung Tarvolin";

// The write-failure warning: its text is these string ids joined, its caption id 107.
constexpr int WriteFailureTexts[] = { 2400, 2401, 2402, 2403 };
constexpr int ErrorCaption = 107;

// One option bit of the $X record: the value it stands for, and whether a set bit means
// that the value is 0 (for options that are on by default).
struct OptionBit {
    std::int32_t Settings::*value;
    bool setWhenOff;
};

// clang-format off
constexpr std::array<OptionBit, 32> XBits { {
    { &Settings::CdMessageNoCd, false },         //  0
    { &Settings::RejectHotkey, false },          //  1
    { &Settings::UseCapi20, false },             //  2
    { &Settings::ColumnAlignment, false },       //  3
    { &Settings::RejectConfirm, false },         //  4
    { &Settings::CapiPolling, false },           //  5
    { &Settings::ShowServiceIndicator, false },  //  6
    { &Settings::InitAfterEveryCall, false },    //  7
    { &Settings::DdeWithName, false },           //  8
    { &Settings::DdeWithCalledNumber, false },   //  9
    { &Settings::DoubleClickConfirm, false },    // 10
    { &Settings::CdOption2, false },             // 11
    { &Settings::ServiceAsText, false },         // 12
    { &Settings::NoteForwarding, false },        // 13
    { &Settings::SecondCard, false },            // 14
    { &Settings::ThreeColumns, true },           // 15
    { &Settings::CdOption1, false },             // 16
    { &Settings::NoteOption, true },             // 17
    { &Settings::CdOption3, true },              // 18
    { &Settings::ShowPlace, true },              // 19
    { &Settings::AreaCodeInParentheses, true },  // 20
    { &Settings::ShowStatusLine, true },         // 21
    { &Settings::NetClient, false },             // 22
    { &Settings::NetOption2, true },             // 23
    { &Settings::NetClearAtMidnight, false },    // 24
    { &Settings::DirectorySortByName, false },   // 25
    { &Settings::StartIconic, false },           // 26
    { &Settings::OnlyListedMsns, false },        // 27
    { &Settings::AlwaysWildcard, false },        // 28
    { &Settings::NetSendEntries, false },        // 29
    { &Settings::NetDialLocal, false },          // 30
    { &Settings::AskOnQuit, true },              // 31
} };

// The bits of the $4 record, lowest first.
constexpr std::array<OptionBit, 6> FourBits { {
    { &Settings::RejectSuppressed, false },      // 0x01
    { &Settings::RejectUnidentified, false },    // 0x02
    { &Settings::TelIncludesNoNumber, true },    // 0x04
    { &Settings::TelPerMsn, false },             // 0x08
    { &Settings::RejectNotInDirectory, false },  // 0x10
    { &Settings::NoRightClickDial, false },      // 0x20
} };
// clang-format on

template <std::size_t N>
std::uint32_t packBits(const Settings& settings, const std::array<OptionBit, N>& bits)
{
    std::uint32_t packed = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if ((settings.*bits[i].value != 0) != bits[i].setWhenOff)
            packed |= 1u << i;
    }
    return packed;
}

template <std::size_t N>
void unpackBits(Settings& settings, const std::array<OptionBit, N>& bits, std::uint32_t packed)
{
    for (std::size_t i = 0; i < N; ++i)
        settings.*bits[i].value = (((packed >> i) & 1u) != 0) != bits[i].setWhenOff ? 1 : 0;
}

// The lines of a file's bytes, as the reader takes them: a line ends at LF or CR (a CR LF
// pair counts as one end), the end is not part of the line, and a line longer than
// MaxLineLength is cut there and the rest of it dropped. The text of a line ends at its first
// zero byte. The reading stops at the end of the bytes and at the first empty line.
class LineReader {
public:
    explicit LineReader(std::span<const char> bytes)
        : m_bytes(bytes)
    {
    }

    std::optional<std::string_view> next()
    {
        if (m_position >= m_bytes.size())
            return std::nullopt;
        const std::size_t start = m_position;
        while (m_position < m_bytes.size() && m_bytes[m_position] != '\n' && m_bytes[m_position] != '\r')
            ++m_position;
        const std::size_t length = m_position - start;
        if (m_position < m_bytes.size()) {
            const bool crlf = m_bytes[m_position] == '\r' && m_position + 1 < m_bytes.size()
                && m_bytes[m_position + 1] == '\n';
            m_position += crlf ? 2 : 1;
        }
        if (length == 0)
            return std::nullopt;
        std::string_view line(m_bytes.data() + start, std::min(length, Settings::MaxLineLength));
        return line.substr(0, line.find('\0'));
    }

private:
    std::span<const char> m_bytes;
    std::size_t m_position = 0;
};

// A number read from the file, stored into its field with the field's width.
template <class T> void store(T& target, std::uint32_t value)
{
    target = static_cast<T>(value);
}
template <class T> void store(base::LittleEndian<T>& target, std::uint32_t value)
{
    target = static_cast<T>(value);
}

// The '|'-separated fields of a record. The first field is always there (perhaps empty);
// every further field only when the separator before it was found.
class Fields {
public:
    explicit Fields(std::string_view text)
        : m_rest(text)
    {
    }

    std::optional<std::string_view> next()
    {
        if (m_done)
            return std::nullopt;
        const std::size_t bar = m_rest.find('|');
        if (bar == std::string_view::npos) {
            m_done = true;
            return m_rest;
        }
        const std::string_view field = m_rest.substr(0, bar);
        m_rest.remove_prefix(bar + 1);
        return field;
    }

    // The next field as a number; nothing when the field is missing or holds no number.
    std::optional<std::uint32_t> number()
    {
        const auto field = next();
        return field ? base::NumberScanner::first(*field) : std::nullopt;
    }

    // The next field into a text, cut to its capacity; a missing field leaves it alone.
    template <std::size_t N> void text(char (&target)[N], std::size_t maxLength = N - 1)
    {
        if (const auto field = next())
            base::setFixedText(target, field->substr(0, maxLength));
    }

    // The next field into a number field (a plain integer or a stored little-endian one).
    template <class T> void number(T& target)
    {
        if (const auto value = number())
            store(target, *value);
    }

private:
    std::string_view m_rest;
    bool m_done = false;
};

template <class T> void readNumber(std::string_view text, T& target)
{
    if (const auto value = base::NumberScanner::first(text))
        store(target, *value);
}

// Formats the records of the file, one line at a time. A value that holds a line break would
// end its record early and start a record of its own; the break is written as a blank.
class FileText {
public:
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        std::array<char, 1024> buffer;
        va_list arguments;
        va_start(arguments, format);
        const int length = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        va_end(arguments);
        if (length < 0)
            return;
        std::string_view formatted(
            buffer.data(), std::min(static_cast<std::size_t>(length), buffer.size() - 1));
        for (char c : formatted)
            m_text += (c == '\r' || c == '\n') ? ' ' : c;
        m_text += "\r\n";
    }

    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

// The text of a field, safe to hand to printf even if the field lost its terminator.
template <std::size_t N> std::string text(const char (&field)[N])
{
    return std::string(base::fixedText(field));
}

unsigned u(std::int32_t value)
{
    return static_cast<unsigned>(value);
}
unsigned long lu(std::uint32_t value)
{
    return value;
}

} // namespace

struct Settings::ReadState {
    // The header's first three values: where older versions kept the window position, and
    // whether it was the icon's (non-zero) or the window's (zero); -1 when not there.
    std::int32_t legacyX = 0;
    std::int32_t legacyY = 0;
    std::int32_t legacyIconic = -1;
    // Older directory lines are taken over only into an empty directory, that is only until
    // the directory has a file of its own.
    bool takeLegacyLines = false;
    bool legacyLineTaken = false;
    bool oldDirectoryForm = false;
};

Settings::Settings(std::filesystem::path directory, const platform::Screen& screen)
    : m_directoryPath(std::move(directory))
    , m_screen(screen)
    , m_directory(m_directoryPath)
{
    m_directory.setChangeNotifier([this] { SettingsDirty = true; });
    const auto path = filePath();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    LineFile file;
    if (!error && file.Open(path, LineFile::Mode::Read)) {
        std::vector<std::byte> bytes(static_cast<std::size_t>(std::min(size, MaxFileSize)));
        bytes.resize(file.Read(bytes));
        Read({ reinterpret_cast<const char*>(bytes.data()), bytes.size() });
    }
}

Settings::~Settings()
{
    Save(AlsoDirectory::Yes);
    m_directory.setChangeNotifier({});
}

void Settings::Read(std::span<const char> text)
{
    // Reading is not a change, not even where it hands older lines to the directory.
    const bool wasDirty = SettingsDirty;
    ReadState state;
    state.takeLegacyLines = m_directory.empty();
    LineReader lines(text);
    while (const auto line = lines.next())
        readLine(*line, state);
    finishReading(state);
    SettingsDirty = wasDirty;
}

void Settings::readLine(std::string_view line, ReadState& state)
{
    if (line.starts_with('#')) {
        base::NumberScanner numbers(line.substr(1));
        std::int32_t* const targets[] = { &state.legacyX, &state.legacyY, &state.legacyIconic,
            &ShowCalledNumber, &SaveAllCallsToTel, nullptr, &AlwaysOnTop };
        for (std::int32_t* target : targets) {
            const auto value = numbers.next();
            if (!value)
                break;
            if (target != nullptr)
                *target = static_cast<std::int32_t>(*value);
            else
                EazMask = static_cast<std::uint16_t>(*value);
        }
    } else if (line.starts_with('$') && line.size() > 2) {
        readRecord(line[1], line.substr(3));
    } else if (line.starts_with('@') && line.size() > 2) {
        readMsnEntry(line);
    } else if (state.takeLegacyLines) {
        readLegacyDirectoryLine(line, state);
    }
}

void Settings::readRecord(char tag, std::string_view value)
{
    Fields fields(value);
    const bool separated = value.find('|') != std::string_view::npos;
    switch (tag) {
    case '0':
        fields.text(DdeServiceName);
        break;
    case '1':
        fields.text(DdeTopicName);
        break;
    case '2':
        readNumber(value, DdeWithCalledNumber);
        break;
    case '3': {
        base::NumberScanner numbers(value);
        for (std::int32_t* target : { &IconPosX, &IconPosY, &WindowPosX, &WindowPosY }) {
            const auto number = numbers.next();
            if (!number)
                break;
            *target = static_cast<std::int32_t>(*number);
        }
        break;
    }
    case '4': {
        if (const auto marker = fields.number(); marker && *marker != FourMarker)
            DdeWithName = static_cast<std::int32_t>(*marker);
        if (const auto bits = fields.number())
            unpackBits(*this, FourBits, *bits);
        fields.text(SuppressedRejectMessage);
        fields.text(UnidentifiedRejectMessage);
        // Rejecting with an announcement needs the announcement.
        if (base::fixedText(SuppressedRejectMessage).empty())
            RejectSuppressed = 0;
        if (base::fixedText(UnidentifiedRejectMessage).empty())
            RejectUnidentified = 0;
        break;
    }
    case '5':
        readNumber(value, InitAfterEveryCall);
        break;
    case '6':
        readNumber(value, ShowServiceIndicator);
        break;
    case '7': {
        std::int32_t padding = ZeroPadding;
        readNumber(value, padding);
        if (std::find(std::begin(AllowedZeroPadding), std::end(AllowedZeroPadding), padding)
            != std::end(AllowedZeroPadding))
            ZeroPadding = padding;
        break;
    }
    case '8': {
        std::int32_t cause = RejectCause;
        fields.number(cause);
        if (cause >= 0 && cause <= MaxRejectCause)
            RejectCause = cause;
        fields.text(NetServerAddress);
        fields.text(NetPort);
        break;
    }
    case '9':
        readNumber(value, ServiceMask);
        break;
    case 'D':
        readNumber(value, DesktopNotification);
        break;
    case 'n':
        fields.text(NetKey);
        fields.text(NetAllowedClients);
        fields.text(NetBindAddress);
        break;
    case 'H':
        readNumber(value, MainWindowSize);
        break;
    case 'I':
        readNumber(value, CapiPolling);
        break;
    case 'J':
        readNumber(value, RejectConfirm);
        break;
    case 'K':
        readNumber(value, ColumnAlignment);
        break;
    case 'L':
        // Before the call-loading values existed this record held the CAPI 2.0 choice.
        if (!separated) {
            readNumber(value, UseCapi20);
        } else {
            fields.number(LoadCallsCount);
            fields.number(LoadCallsChoice);
            fields.number(LoadCallsByChoice);
        }
        break;
    case 'M':
        // Likewise this record once held the reject hot-key switch alone.
        if (!separated) {
            readNumber(value, RejectHotkey);
        } else {
            fields.number(RejectByBusyTone);
            fields.text(RejectMessageFile);
        }
        break;
    case 'm': {
        RejectMessageEntry entry {};
        fields.text(entry.Number);
        fields.text(entry.Name);
        fields.number(entry.Service);
        fields.number(entry.Kind);
        fields.text(entry.File);
        if (!entry.file().empty())
            m_rejectMessages.Add(&entry);
        break;
    }
    case 'N':
        readNumber(value, Language);
        break;
    case 'O':
        readNumber(value, CdStartMode);
        break;
    case 'P':
        if (!separated) {
            fields.text(CdPath);
        } else {
            fields.number(CdDisplayTime);
            fields.number(CdManualQuery);
            fields.text(CdPath);
        }
        break;
    case 'Q':
        ListFont.Parse(value);
        break;
    case 'R':
        fields.number(DoubleClickMode);
        fields.text(DoubleClickProgram);
        fields.text(DialString);
        fields.number(DialDevice);
        fields.number(DialFlags);
        break;
    case 'S':
        fields.text(DdeClientServer);
        fields.text(DdeClientTopic);
        fields.text(DdeClientFormat);
        fields.text(DdeClientItem);
        break;
    case 'T':
        fields.text(TRecordText);
        fields.text(TRecordName);
        fields.number(TRecordNumber);
        break;
    case 'U':
        fields.text(URecordText);
        fields.text(LcrPrefix1, MaxPrefixLength);
        fields.text(LcrPrefix2, MaxPrefixLength);
        fields.text(LcrLocalPrefix, MaxPrefixLength);
        break;
    case 'V':
        for (std::uint32_t& colour : ListColours)
            fields.number(colour);
        break;
    case 'W':
        fields.text(NoteTarget);
        break;
    case 'X':
        if (const auto bits = base::NumberScanner::first(value))
            unpackBits(*this, XBits, *bits);
        break;
    case 'Y':
        fields.number(ExtraWindowX);
        fields.number(ExtraWindowY);
        break;
    case 'Z':
        fields.text(UnknownNumberText);
        fields.text(UnknownNameText);
        break;
    case '+':
        fields.number(FreeWidth);
        fields.number(FreeHeight);
        break;
    default:
        // A record of a later version: not ours to understand.
        break;
    }
}

void Settings::readMsnEntry(std::string_view line)
{
    MsnEntry entry = MsnEntry::Cleared();
    const bool digit = line[1] >= '0' && line[1] <= '9';
    if (line.find('|') == std::string_view::npos && digit) {
        // The oldest form: "@5 Name", one digit (an EAZ) and its name.
        base::setFixedText(entry.Number, line.substr(1, 1));
        base::setFixedText(entry.ShortName, line.size() > 3 ? line.substr(3) : std::string_view {});
    } else {
        Fields fields(line.substr(2));
        fields.text(entry.Number);
        fields.text(entry.ShortName);
        fields.number(entry.Service);
        fields.number(entry.Attributes);
        fields.number(entry.PeriodKind);
        for (char(*time)[12] : { &entry.From, &entry.To }) {
            const auto field = fields.next();
            if (field && field->size() <= MaxTimeLength)
                base::setFixedText(*time, *field);
        }
        fields.text(entry.RejectFile);
    }
    if (!entry.number().empty())
        m_msnEntries.Add(&entry);
}

void Settings::readLegacyDirectoryLine(std::string_view line, ReadState& state)
{
    const std::size_t bar = line.find('|');
    if (bar == std::string_view::npos)
        return;
    const std::string_view number = line.substr(0, std::min(bar, LegacyNumberLength));
    // A line that cannot be a caller's number is damage, not an entry: the directory could never
    // find it, and would keep it for good.
    if (number.empty() || number[0] < '0' || number[0] > '9')
        return;

    CallerEntry entry {};
    base::setFixedText(entry.Number, number);
    const std::string_view rest = line.substr(bar + 1);
    const std::size_t nameEnd = rest.find('|');
    if (nameEnd == std::string_view::npos) {
        // "number|name" was the form before services and the reject flag were kept.
        base::setFixedText(entry.Name, rest.substr(0, LegacyNameLength));
        state.oldDirectoryForm = true;
    } else {
        base::setFixedText(entry.Name, rest.substr(0, std::min(nameEnd, LegacyNameLength)));
        Fields fields(rest.substr(nameEnd + 1));
        if (const auto service = fields.number())
            entry.Service = static_cast<std::int16_t>(*service);
        if (const auto reject = fields.number())
            entry.Reject = static_cast<std::int16_t>(*reject);
        if (const auto addService = fields.number())
            entry.AddService = static_cast<std::int16_t>(*addService);
    }
    m_directory.Append(entry);
    state.legacyLineTaken = true;
}

void Settings::finishReading(const ReadState& state)
{
    if (state.legacyLineTaken)
        m_directory.SortByNumber();
    if (state.oldDirectoryForm && !m_directory.empty())
        platform::services().messageBox->show(MigrationWarning, MigrationCaption,
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);

    if (base::fixedText(DdeServiceName).empty())
        base::setFixedText(DdeServiceName, "Tarvolin");
    if (base::fixedText(DdeTopicName).empty())
        base::setFixedText(DdeTopicName, "Rufnummer");

    // Older versions kept the window position in the header; a position of the current form
    // wins where there is one.
    if (state.legacyIconic != -1) {
        if (state.legacyIconic != 0) {
            if (IconPosX == NoPosition && IconPosY == NoPosition) {
                IconPosX = state.legacyX;
                IconPosY = state.legacyY;
            }
        } else if (WindowPosX == 0 && WindowPosY == 0) {
            WindowPosX = state.legacyX;
            WindowPosY = state.legacyY;
        }
    }

    // An icon saved on a larger screen is brought back within reach.
    if (IconPosX != NoPosition || IconPosY != NoPosition) {
        const std::int32_t maxX = m_screen.width() - IconMargin;
        const std::int32_t maxY = m_screen.height() - IconMargin;
        if (IconPosX < 0 || IconPosX > maxX)
            IconPosX = maxX;
        if (IconPosY < 0 || IconPosY > maxY)
            IconPosY = maxY;
    }
}

std::string Settings::Format() const
{
    FileText file;
    file.line(
        "# 0 0 -1 %d %d %d %d", ShowCalledNumber, SaveAllCallsToTel, static_cast<int>(EazMask), AlwaysOnTop);
    file.line("$0 %s", text(DdeServiceName).c_str());
    file.line("$1 %s", text(DdeTopicName).c_str());
    file.line("$3 %d %d %d %d", IconPosX, IconPosY, WindowPosX, WindowPosY);
    file.line("$4 42|%lu|%s|%s", lu(packBits(*this, FourBits)), text(SuppressedRejectMessage).c_str(),
        text(UnidentifiedRejectMessage).c_str());
    file.line("$7 %d", ZeroPadding);
    file.line("$8 %d|%s|%s", RejectCause, text(NetServerAddress).c_str(), text(NetPort).c_str());
    file.line("$9 %u", static_cast<unsigned>(ServiceMask));
    file.line("$H %u", u(MainWindowSize));
    file.line("$L %u|%u|%u", u(LoadCallsCount), u(LoadCallsChoice), u(LoadCallsByChoice));
    file.line("$M %u|%s", u(RejectByBusyTone), text(RejectMessageFile).c_str());
    for (std::size_t i = 0; i < m_rejectMessages.count(); ++i) {
        const auto& entry = m_rejectMessages.as<RejectMessageEntry>(i);
        file.line("$m %s|%s|%lu|%lu|%s", text(entry.Number).c_str(), text(entry.Name).c_str(),
            lu(entry.Service), lu(entry.Kind), text(entry.File).c_str());
    }
    file.line("$N %u", u(Language));
    file.line("$O %u", u(CdStartMode));
    file.line("$P %u|%u|%s", CdDisplayTime, u(CdManualQuery), text(CdPath).c_str());
    file.line("$Q %s", ListFont.Format().c_str());
    file.line("$R %u|%s|%s|%u|%lu", u(DoubleClickMode), text(DoubleClickProgram).c_str(),
        text(DialString).c_str(), DialDevice, lu(DialFlags));
    file.line("$S %s|%s|%s|%s", text(DdeClientServer).c_str(), text(DdeClientTopic).c_str(),
        text(DdeClientFormat).c_str(), text(DdeClientItem).c_str());
    file.line("$T %s|%s|%d", text(TRecordText).c_str(), text(TRecordName).c_str(), TRecordNumber);
    file.line("$U %s|%s|%s|%s|", text(URecordText).c_str(), text(LcrPrefix1).c_str(),
        text(LcrPrefix2).c_str(), text(LcrLocalPrefix).c_str());
    file.line(
        "$V %lu|%lu|%lu|%lu", lu(ListColours[0]), lu(ListColours[1]), lu(ListColours[2]), lu(ListColours[3]));
    file.line("$W %s", text(NoteTarget).c_str());
    file.line("$X %lu", lu(packBits(*this, XBits)));
    file.line("$Y %u|%u", u(ExtraWindowX), u(ExtraWindowY));
    file.line("$Z %s|%s", text(UnknownNumberText).c_str(), text(UnknownNameText).c_str());
    file.line("$+ %u|%u", u(FreeWidth), u(FreeHeight));
    file.line("$D %u", u(DesktopNotification));
    file.line("$n %s|%s|%s", text(NetKey).c_str(), text(NetAllowedClients).c_str(), text(NetBindAddress).c_str());
    for (std::size_t i = 0; i < m_msnEntries.count(); ++i) {
        const auto& entry = m_msnEntries.as<MsnEntry>(i);
        if (entry.number().empty())
            continue;
        file.line("@ %s|%s|%lu|%lu|%lu|%s|%s|%s", text(entry.Number).c_str(), text(entry.ShortName).c_str(),
            lu(entry.Service), lu(entry.Attributes), lu(entry.PeriodKind), text(entry.From).c_str(),
            text(entry.To).c_str(), text(entry.RejectFile).c_str());
    }
    return file.take();
}

void Settings::Save(AlsoDirectory alsoDirectory)
{
    if (!SettingsDirty)
        return;
    SettingsDirty = false;

    if (m_placementSource) {
        if (const auto placement = m_placementSource()) {
            if (placement->iconic) {
                IconPosX = placement->left;
                IconPosY = placement->top;
            } else {
                WindowPosX = placement->left;
                WindowPosY = placement->top;
            }
            if (MainWindowSize == 3) {
                FreeWidth = placement->clientWidth;
                FreeHeight = placement->clientHeight;
            }
        }
    }

    const std::string text = Format();
    const bool written = LineFile::ReplaceWhole(filePath(), std::as_bytes(std::span(text)));
    if (alsoDirectory == AlsoDirectory::Yes)
        m_directory.SaveDirectory();
    if (!written)
        showWriteWarning();
}

void Settings::showWriteWarning() const
{
    const auto& services = platform::services();
    std::string message;
    for (int id : WriteFailureTexts)
        message += services.strings->text(id);
    services.messageBox->show(message, services.strings->text(ErrorCaption),
        platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

const MsnEntry* Settings::FindMsnEntry(std::string_view calledNumber, std::uint32_t service) const
{
    if (calledNumber.empty())
        return nullptr;
    for (std::size_t i = 0; i < m_msnEntries.count(); ++i) {
        const auto& entry = m_msnEntries.as<MsnEntry>(i);
        const std::string_view number = entry.number();
        // An entry without a number is never stored; until it has one it stands for no number.
        if (number.empty() || !calledNumber.ends_with(number))
            continue;
        if (entry.Service == 0 || entry.Service == service)
            return &entry;
    }
    return nullptr;
}

const RejectMessageEntry* Settings::FindRejectMessage(
    std::string_view number, std::string_view name, std::uint32_t service) const
{
    for (std::size_t i = 0; i < m_rejectMessages.count(); ++i) {
        const auto& entry = m_rejectMessages.as<RejectMessageEntry>(i);
        if (entry.number() == number && entry.name() == name && entry.Service == service && entry.Kind == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace callerdata

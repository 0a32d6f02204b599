#pragma once

#include "callerdata/callerdirectory.h"
#include "callerdata/logfont.h"
#include "callerdata/msnentry.h"
#include "callerdata/objectarray.h"
#include "callerdata/rejectmessageentry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class Screen;
}

namespace callerdata {

// Every user setting of the monitor, the own-number table and the per-caller reject messages,
// kept in the text file Tarvolin.dat in the program directory. One object lives for the whole
// run; it owns the caller directory.
//
// Tarvolin.dat: lines ending in CR LF, read up to the first empty line. The first character
// decides what a line is: '#' the header, "$X " a record with the tag X, '@' an own number, and
// anything else an entry of the caller directory in the form older versions kept there (taken
// over into the directory while that is still empty). Fields are separated by '|'; numbers are
// decimal as printf writes them, negative values of unsigned fields as 32-bit two's complement.
// Save writes the records in this order (one line each, the lists one line per element):
//
//   # 0 0 -1 ShowCalledNumber SaveAllCallsToTel EazMask AlwaysOnTop
//   $0 DdeServiceName                     $1 DdeTopicName
//   $3 IconPosX IconPosY WindowPosX WindowPosY
//   $4 42|reject and history bits|SuppressedRejectMessage|UnidentifiedRejectMessage
//   $7 ZeroPadding                        $8 RejectCause|NetServerAddress|NetPort
//   $9 ServiceMask                        $H MainWindowSize
//   $L LoadCallsCount|LoadCallsChoice|LoadCallsByChoice
//   $M RejectByBusyTone|RejectMessageFile
//   $m Number|Name|Service|Kind|File      (every RejectMessageEntry)
//   $N Language                           $O CdStartMode
//   $P CdDisplayTime|CdManualQuery|CdPath
//   $Q ListFont (thirteen numbers and the face name, separated by blanks)
//   $R DoubleClickMode|DoubleClickProgram|DialString|DialDevice|DialFlags
//   $S DdeClientServer|DdeClientTopic|DdeClientFormat|DdeClientItem
//   $T text|text|number                   (kept for older versions, otherwise unused)
//   $U text|LcrPrefix1|LcrPrefix2|LcrLocalPrefix|
//   $V ListColours (four values)          $W NoteTarget
//   $X 32 option bits                     $Y ExtraWindowX|ExtraWindowY
//   $Z UnknownNumberText|UnknownNameText  $+ FreeWidth|FreeHeight
//   $D DesktopNotification                $n NetKey|NetAllowedClients|NetBindAddress
//   @ Number|ShortName|Service|Attributes|PeriodKind|From|To|RejectFile   (every MsnEntry)
//
// Older files may also hold the records $2, $5, $6, $I, $J, $K (single flags that now travel in
// $X), $L and $M with a single number, and $P with the path alone; they are still read.
class Settings {
public:
    static constexpr std::string_view FileName = "Tarvolin.dat";
    // A line of the file is read up to this many bytes, the most a written record can take (its
    // 1024-byte buffer); the rest of a longer line is damage and is dropped.
    static constexpr std::size_t MaxLineLength = 1023;
    // Default of the window position values: not set.
    static constexpr std::int32_t NoPosition = -1;
    // Default of Language and UseCapi20: never chosen (UseCapi20 counts as set).
    static constexpr std::int32_t NotChosen = 4711;
    static constexpr std::uint32_t DefaultColour = 0x80000000;

    enum class AlsoDirectory { No, Yes };

    // Where the main window stands when the settings are written.
    struct WindowPlacement {
        std::int32_t left = 0;
        std::int32_t top = 0;
        bool iconic = false;
        std::int32_t clientWidth = 0;
        std::int32_t clientHeight = 0;
    };
    // Asked by Save; nothing while the main window does not exist.
    using PlacementSource = std::function<std::optional<WindowPlacement>()>;

    // Sets every default, loads the caller directory of `directory`, then reads Tarvolin.dat from
    // there (all defaults when it cannot be read). `screen` keeps the icon position on the screen.
    Settings(std::filesystem::path directory, const platform::Screen& screen);
    // Writes everything that changed, the caller directory included.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Writes Tarvolin.dat while SettingsDirty is set (and clears it), and with AlsoDirectory::Yes
    // the caller directory's file too. Nothing at all is written while SettingsDirty is clear.
    // When the file cannot be written a warning is shown; the settings stay in memory.
    void Save(AlsoDirectory alsoDirectory);

    // The own-number entry for a called number: the first entry in table order whose number is
    // the end of `calledNumber` and whose Service is 0 or `service`. None for an empty number.
    const MsnEntry* FindMsnEntry(std::string_view calledNumber, std::uint32_t service) const;
    // The announcement of a directory entry: the first element with that number, name and
    // service and kind 0.
    const RejectMessageEntry* FindRejectMessage(
        std::string_view number, std::string_view name, std::uint32_t service) const;

    // The own-number table (MsnEntry records) and the reject-message list (RejectMessageEntry
    // records), in file order. The dialogs edit them directly and then mark the settings dirty.
    ObjectArray& msnEntries() { return m_msnEntries; }
    const ObjectArray& msnEntries() const { return m_msnEntries; }
    ObjectArray& rejectMessages() { return m_rejectMessages; }
    const ObjectArray& rejectMessages() const { return m_rejectMessages; }

    CallerDirectory& directory() { return m_directory; }
    const CallerDirectory& directory() const { return m_directory; }
    std::filesystem::path filePath() const { return m_directoryPath / FileName; }

    void setPlacementSource(PlacementSource source) { m_placementSource = std::move(source); }
    void markDirty() { SettingsDirty = true; }

    // Reads the text of a settings file over the values held now (the constructor does this
    // with Tarvolin.dat). Damaged lines are taken as far as their separators go.
    void Read(std::span<const char> text);
    // The text Save writes.
    std::string Format() const;

    // Set by every change of the settings, the two lists or the caller directory; Save writes
    // only while it is set.
    bool SettingsDirty = false;

    // Header values.
    std::int32_t ShowCalledNumber = 1;
    std::int32_t SaveAllCallsToTel = 1;
    std::uint16_t EazMask = 1023;
    std::int32_t AlwaysOnTop = 1;

    // Window geometry.
    std::int32_t IconPosX = NoPosition;
    std::int32_t IconPosY = NoPosition;
    std::int32_t WindowPosX = 0;
    std::int32_t WindowPosY = 0;
    std::int32_t MainWindowSize = 0; // 0 full height, 1 half height, 2 small, 3 free size
    std::int32_t FreeWidth = 575;
    std::int32_t FreeHeight = 186;

    // DDE server and client.
    char DdeServiceName[32] = "Tarvolin";
    char DdeTopicName[32] = "Rufnummer";
    std::int32_t DdeWithCalledNumber = 0;
    std::int32_t DdeWithName = 0;
    char DdeClientServer[140] = {};
    char DdeClientTopic[32] = {};
    char DdeClientFormat[256] = {};
    char DdeClientItem[32] = {};

    // A pop-up of the desktop (its notification server) for every call. Versions before it skip
    // its record, and a file without the record leaves it on.
    std::int32_t DesktopNotification = 1;

    // Call handling and rejection.
    std::int32_t ZeroPadding = 7; // -3, -2, -1 or 6 to 12
    std::int32_t RejectCause = 0; // 0 to 7
    std::int32_t RejectSuppressed = 0;
    char SuppressedRejectMessage[256] = {};
    std::int32_t RejectUnidentified = 0;
    char UnidentifiedRejectMessage[256] = {};
    std::int32_t RejectNotInDirectory = 0;
    std::int32_t RejectByBusyTone = 1;
    char RejectMessageFile[256] = {};
    std::int32_t RejectHotkey = 1;
    std::int32_t RejectConfirm = 1;
    std::int32_t OnlyListedMsns = 0;

    // Call history and lists.
    std::int32_t TelIncludesNoNumber = 1;
    std::int32_t TelPerMsn = 0;
    std::int32_t LoadCallsCount = 0;
    std::int32_t LoadCallsChoice = 0;
    std::int32_t LoadCallsByChoice = 1;
    // A first byte 0xFF means "never set": start-up then fills in the texts of the language.
    char UnknownNumberText[22] = "\xFF";
    char UnknownNameText[24] = "\xFF";

    // Display.
    LogFont ListFont;
    std::uint32_t ListColours[4] = { DefaultColour, DefaultColour, DefaultColour, DefaultColour };
    std::int32_t ShowServiceIndicator = 0;
    std::int32_t ServiceAsText = 0;
    std::int32_t ColumnAlignment = 1;
    std::int32_t ThreeColumns = 1;
    std::int32_t ShowStatusLine = 1;
    std::int32_t ShowPlace = 1;
    std::int32_t AreaCodeInParentheses = 1;
    std::int32_t StartIconic = 0;
    std::int32_t AskOnQuit = 1;
    std::int32_t NoRightClickDial = 0;
    std::int32_t Language = NotChosen; // 0 German, 1 English

    // CAPI.
    std::uint16_t ServiceMask = 0x00A2;
    std::int32_t UseCapi20 = NotChosen;
    std::int32_t CapiPolling = 1;
    std::int32_t InitAfterEveryCall = 0;
    std::int32_t SecondCard = 0;

    // Actions, double-click and dialling.
    std::int32_t DoubleClickMode = 0;
    char DoubleClickProgram[256] = {};
    std::int32_t DoubleClickConfirm = 0;
    char DialString[128] = {};
    std::uint32_t DialDevice = 0;
    std::uint32_t DialFlags = 0;
    // Carrier and area prefixes: at most six characters.
    static constexpr std::size_t MaxPrefixLength = 6;
    char LcrPrefix1[10] = {};
    char LcrPrefix2[10] = {};
    char LcrLocalPrefix[10] = {};

    // Phone-directory CD and note program.
    std::int32_t CdStartMode = 3;
    std::uint32_t CdDisplayTime = 0;
    std::int32_t CdManualQuery = 0;
    char CdPath[256] = {};
    std::int32_t CdMessageNoCd = 1;
    std::int32_t CdOption1 = 0;
    std::int32_t CdOption2 = 0;
    std::int32_t CdOption3 = 1;
    std::int32_t NoteForwarding = 0; // 0: forwarding to the note program is enabled
    std::int32_t NoteOption = 1;
    // An empty text whose second byte is 'E' until a $W record is read: start-up shows its
    // first-start information while the 'E' is there.
    char NoteTarget[40] = { '\0', 'E' };
    std::int32_t ExtraWindowX = NoPosition;
    std::int32_t ExtraWindowY = NoPosition;

    // Network and the caller directory window.
    std::int32_t NetClient = 0;
    char NetServerAddress[256] = {};
    char NetPort[20] = {};
    std::int32_t NetOption2 = 1;
    std::int32_t NetClearAtMidnight = 0;
    std::int32_t DirectorySortByName = 0;
    std::int32_t AlwaysWildcard = 0;
    std::int32_t NetSendEntries = 0;
    std::int32_t NetDialLocal = 0;
    // The scrambling key of the datagrams (copies with different keys do not understand each
    // other), the clients' networks a server serves (empty: its own networks and loopback) and
    // the local address the socket is bound to (empty: every address). None may hold a '|'.
    char NetKey[64] = "q7#Rw!2mZ&8vLp{4Tx)9bN%e5K";
    char NetAllowedClients[256] = {};
    char NetBindAddress[40] = {};

    // The $T record and the first text of $U: read and written back unchanged.
    char TRecordText[256] = {};
    char TRecordName[40] = {};
    std::int32_t TRecordNumber = 0;
    char URecordText[40] = {};

private:
    struct ReadState;

    void readLine(std::string_view line, ReadState& state);
    void readRecord(char tag, std::string_view value);
    void readMsnEntry(std::string_view line);
    void readLegacyDirectoryLine(std::string_view line, ReadState& state);
    void finishReading(const ReadState& state);
    void showWriteWarning() const;

    std::filesystem::path m_directoryPath;
    const platform::Screen& m_screen;
    CallerDirectory m_directory;
    ObjectArray m_msnEntries { MsnEntry::Size };
    ObjectArray m_rejectMessages { RejectMessageEntry::Size };
    PlacementSource m_placementSource;
};

} // namespace callerdata

/*
 * Maps CAPI Info values and INFO_IND cause bytes to fixed texts through two static tables searched
 * linearly. InfoText and CauseText return the matching text. For a value in neither table they
 * return a prefix plus the value in hexadecimal. infoTexts and causeTexts expose the tables
 * themselves, so callers can list every known value with its text.
 */
#include "capi/infotext.h"

#include <cstdio>

namespace capi {

namespace {

// Several values share a text: CAPI 1.1 and CAPI 2.0 numbered some errors differently
// (0x1002 and 0x1101, ...), and 0x3400 is the network's "no cause" like 0x3480.
constexpr CodeText infoTable[] = {
    { 0x0000, "Kein Fehler" },
    { 0x1001, "Fehler beim Registrieren - zuviele Applikationen" },
    { 0x1002, "Applikationsnummer falsch" },
    { 0x1101, "Applikationsnummer falsch" },
    { 0x1003, "Message zu klein oder Messagenummer falsch kodiert" },
    { 0x1004, "Falsches Kommando oder SubKommando" },
    { 0x1005, "Message-Queue voll" },
    { 0x1103, "Message-Queue voll" },
    { 0x1006, "Message-Queue war leer" },
    { 0x1104, "Message-Queue war leer" },
    { 0x1007,
        "Mindestens eine Message an die Applikation istverlorengegangen, da die Message-Queue voll war" },
    { 0x1105,
        "Mindestens eine Message an die Applikation istverlorengegangen, da die Message-Queue voll war" },
    { 0x1008, "Fehler bei Deinstallation" },
    { 0x1102,
        "Ung\xFC"
        "ltiges Kommando, Subcommand oder message  ist kleiner 12 Byte" },
    { 0x2001, "Falscher Controller" },
    { 0x2002, "Falscher PLCI" },
    { 0x2003, "Falscher NCCI" },
    { 0x2007,
        "Ung\xFC"
        "ltige Message-Parameter Codierung" },
    { 0x3005,
        "B2-Protokoll wird nicht unterst\xFC"
        "tzt" },
    { 0x3206,
        "B2-Protokoll wird nicht unterst\xFC"
        "tzt" },
    { 0x3006,
        "B3-Protokoll wird nicht unterst\xFC"
        "tzt" },
    { 0x3208,
        "B3-Protokoll wird nicht unterst\xFC"
        "tzt" },
    { 0x3101, "B-Channel falsch kodiert" },
    { 0x3102, "Info-Mask falsch kodiert" },
    { 0x3103, "Serviced-EAZ-Mask falsch kodiert" },
    { 0x3104, "Serviced-SI-Mask falsch kodiert" },
    { 0x3105, "B2-Protocol falsch" },
    { 0x3106, "DLPD falsch" },
    { 0x3107, "B3-Protocol falsch" },
    { 0x3108, "NCPD falsch" },
    { 0x3109, "NCPI falsch" },
    { 0x310A, "Flags falsch kodiert" },
    { 0x3201, "Genereller Controllerfehler" },
    { 0x3202, "Konflikt zwischen LISTEN-Anmeldungen" },
    { 0x3203,
        "Funktion wird nicht unterst\xFC"
        "tzt" },
    { 0x3204, "PLCI nicht aktiv" },
    { 0x3205, "NCCI nicht aktiv" },
    { 0x3207,
        "Umschalten des B2-Protokolls in diesem Zustand nicht m\xF6"
        "glich" },
    { 0x3209,
        "Umschalten des B3-Protokolls in diesem Zustand nicht m\xF6"
        "glich" },
    { 0x320A,
        "Verwendete Parameter im DLPD werden nicht unterst\xFC"
        "tzt" },
    { 0x320B,
        "Verwendete Parameter im NCPD werden nicht unterst\xFC"
        "tzt" },
    { 0x320C,
        "Verwendete Parameter im NCPI werden nicht unterst\xFC"
        "tzt" },
    { 0x320D,
        "Nicht unterst\xFC"
        "tzte Data-Length" },
    { 0x3301, "Fehler beim Aufbau D-Kanal Ebene 1" },
    { 0x3302, "Fehler beim Aufbau D-Kanal Ebene 2" },
    { 0x3303, "Fehler beim Aufbau B-Kanal Ebene 1" },
    { 0x3304, "Fehler beim Aufbau B-Kanal Ebene 2" },
    { 0x3305, "Abbruch D-Kanal Ebene 1" },
    { 0x3306, "Abbruch D-Kanal Ebene 2" },
    { 0x3307, "Abbruch D-Kanal Ebene 3" },
    { 0x3308, "Abbruch B-Kanal Ebene 1" },
    { 0x3309, "Abbruch B-Kanal Ebene 2" },
    { 0x330A, "Abbruch B-Kanal Ebene 3" },
    { 0x330B, "Reestablish B-Kanal Ebene 2" },
    { 0x330C, "Reestablish B-Kanal Ebene 3" },
    { 0x3400,
        "Normaler Disconnect, kein Begr\xFC"
        "ndung vom Netzwerk" },
    { 0x3480,
        "Normaler Disconnect, kein Begr\xFC"
        "ndung vom Netzwerk" },
    { 0x3481,
        "Ung\xFC"
        "ltiger CR-Wert" },
    { 0x3483, "Bearer service not implemented" },
    { 0x3487, "Unknown caller identity" },
    { 0x3488, "Call Identity already suspended" },
    { 0x3489,
        "Kein Kanal verf\xFC"
        "gbar" },
    { 0x348A,
        "Kein Kanal verf\xFC"
        "gbar" },
    { 0x3490, "FAC Code unknown in this network" },
    { 0x3491, "requested service rejected" },
    { 0x34A0, "Outgoing calls barred" },
    { 0x34A1, "User access busy" },
    { 0x34A2, "Nonexistent CUG" },
    { 0x34A3, "Nonexistent CUG" },
    { 0x34A5, "Invalid or unknown destination" },
    { 0x34B5, "Destination not obtainable" },
    { 0x34B8, "Number changed" },
    { 0x34B9, "Out of order" },
    { 0x34BA, "No user responding" },
    { 0x34BB, "User busy" },
    { 0x34BD, "Incoming calls barred" },
    { 0x34BE, "Call rejected" },
    { 0x34D8, "Invalid destination address" },
    { 0x34D9, "Network congestion" },
    { 0x34DA, "Remote user initiated" },
    { 0x34F0, "Local procedure error" },
    { 0x34F1, "Remote procedure error" },
    { 0x34F2, "Remote suspended" },
    { 0x34F3, "Remote not suspended" },
    { 0x34FF, "Local reject of User to User info" },
    { 0x4001, "Stollmann: too many applications" },
    { 0x4002, "Stollmann: block size too large" },
    { 0x4003, "Stollmann: error on init of message queue" },
    { 0x4004, "Stollmann: no PLCI cntl block available" },
    { 0x40FF, "Stollmann: function not allowed in current context" },
    { 0x4101, "Verlust der Frame-Synchronisation" },
    { 0x4201, "Stollmann: can't deinstall, not on top of int chain" },
    { 0x4202, "Stollmann: can't deinstall, application still active" },
};

// Splitting a literal right after a hexadecimal escape ends that escape; otherwise a following
// letter from a to f, as in several words here, would be read as a further hex digit and change
// the byte.
constexpr CodeText causeTable[] = {
    { 0x81,
        "Wert der Transaktionsnummer nicht zul\xE4"
        "ssig" },
    { 0x83,
        "Dienst nicht verf\xFC"
        "gbar" },
    { 0x87, "Verbindungskennzeichen unbekannt" },
    { 0x88, "Verbindungskennzeichen bereits verwendet" },
    { 0x8A, "Kein Kanal frei" },
    { 0x90,
        "Dienstmerkmal nicht verf\xFC"
        "gbar" },
    { 0x91, "Dienstmerkmal nicht beantragt" },
    { 0xA0,
        "Sperre f\xFC"
        "r abgehende Rufe" },
    { 0xA1, "B-Teilnehmeranschlu\xDF belegt" },
    { 0xB5, "B-Teilnehmer nicht erreichbar" },
    { 0xB8,
        "Rufnummer wurde ge\xE4"
        "ndert" },
    { 0xB9, "B-Endsystem nicht betriebsbereit" },
    { 0xBA,
        "Maximale Rufzeit \xFC"
        "berschritten" },
    { 0xBB, "B-Endsystem belegt" },
    { 0xBD, "Ankommende Rufe gesperrt" },
    { 0xBE,
        "Ankommender Ruf zur\xFC"
        "ckgewiesen" },
    { 0xD9, "Engpa\xDF im Netz" },
    { 0xDA,
        "B-seitiger Abbau oder Zur\xFC"
        "ckweisung" },
    { 0xF0, "A-seitiger Protokollfehler" },
    { 0xF1, "B-seitiger Protokollfehler" },
    { 0xF2, "Transaktion beim Verbindungspartner unterbrochen" },
    { 0xF3, "Transaktion beim Verbindungspartner wieder aufgenommen" },
    { 0xFF,
        "Datenblock vom Netz zur\xFC"
        "ckgewiesen" },
};

// Returns the text of the first entry whose value matches, scanning in table order; the tables
// repeat texts under different values but never repeat a value.
const char* lookUp(std::span<const CodeText> table, uint16_t value)
{
    // The full 16 bits are compared, so values that differ only in their high byte are distinct
    // entries.
    for (const auto& entry : table) {
        if (entry.value == value)
            return entry.text;
    }
    // nullptr tells the callers to fall back to the hexadecimal text.
    return nullptr;
}

// %X prints uppercase hexadecimal without leading zeros or a 0x prefix, so 0x0123 becomes 123.
std::string formatUnknown(const char* prefix, unsigned value)
{
    // 48 bytes hold either prefix with up to eight hex digits and the terminator; snprintf would
    // truncate anything longer rather than overrun.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%X", prefix, value);
    // The return converts to std::string, copying the buffer before it goes out of scope.
    return buffer;
}

} // namespace

// The span refers to a static array, so it stays valid for the whole run of the program.
std::span<const CodeText> infoTexts()
{
    return infoTable;
}

// Same lifetime as infoTexts; its entries are keyed by the low cause byte alone.
std::span<const CodeText> causeTexts()
{
    return causeTable;
}

// Example: 0x3301 finds its entry, while 0x1234 is absent and gives "unbekannter Code: 1234".
std::string InfoText(uint16_t value)
{
    // The table pointer is copied into a new string on each call, so callers own the result.
    if (const char* text = lookUp(infoTable, value))
        return text;
    // The 16-bit value is widened to unsigned, the argument type %X expects.
    return formatUnknown("unbekannter Code: ", value);
}

// Example: 0x1BA keeps only 0xBA after the mask and finds that entry; 0x1C0 becomes 0xC0, which is
// absent, giving "unbekannter Grund: C0".
std::string CauseText(uint32_t cause)
{
    // Masking first means the fallback text shows only the low byte, never the discarded higher
    // bits.
    const auto value = static_cast<uint16_t>(cause & 0xFF);
    // Every causeTable entry has its high bit set, so any byte below 0x80 falls back to the
    // hexadecimal text.
    if (const char* text = lookUp(causeTable, value))
        return text;
    // value is already the masked byte here, so at most two hex digits appear.
    return formatUnknown("unbekannter Grund: ", value);
}

} // namespace capi

/*
 * Maps each result code of the remote command link to its text, by a linear search over a small
 * constant table.
 */
#include "notelib/rcoresult.h"

#include <array>
#include <utility>

namespace notelib::rco {

namespace {

// Fifteen pairs of code and Windows-1252 text; a code not listed here, such as UnknownCommand
// (255), has no text.
constexpr std::array<std::pair<uint16_t, const char*>, 15> Texts { {
    { Ok, "Unbekannter Fehler (0)" },
    { NotConnected, "Keine Verbindung" },
    { ConnectFailed, "Verbindung kann nicht hergestellt werden" },
    { DisconnectFailed, "Verbindungsabbau fehlgeschlagen" },
    { WrongMsgId, "Falscher Befehl-ID" },
    { WrongRespId, "Falscher Antwort-ID" },
    { AckNotReceived, "Kein ACK empfangen" },
    { ZeroLengthMessage, "Nachricht mit L\xE4nge Null empfangen" },
    { NoMemory, "Speicher kann nicht alloquiert werden" },
    { CommandNotFound, "Fernbefehl nicht gefunden" },
    { AckNotSent, "ACK konnte nicht gesendet werden" },
    { IdNotSent, "Identifikation der Gegenstelle nicht m\xF6glich" },
    { IdNotReceived, "Keine Identifikation der Gegenstelle empfangen" },
    { AlreadyConnected, "Bereits verbunden" },
    { CallFailed, "Funktionsaufruf fehlgeschlagen" },
} };

} // namespace

const char* resultText(uint16_t code)
{
    for (const auto& [value, text] : Texts) {
        if (value == code)
            return text;
    }
    // Null for any code missing from the table, so a caller must check the result before using it
    // as a text.
    return nullptr;
}

} // namespace notelib::rco

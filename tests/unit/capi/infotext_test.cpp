/*
 * Tests the text lookups for CAPI info values and cause values, the command and subcommand names,
 * and the fixed message lengths. Known values map to fixed strings, and unknown ones map to a
 * German prefix followed by the value in uppercase hex without leading zeros. Texts are compared
 * as raw single-byte strings.
 */
#include "capi/capimessage.h"
#include "capi/infotext.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace capi;

TEST(InfoText, LooksUpExactValuesAndFormatsUnknownOnes)
{
    EXPECT_EQ(InfoText(0x0000), "Kein Fehler");
    EXPECT_EQ(InfoText(0x34BB), "User busy");
    // Two values may share one row, so both must resolve to the very same string.
    EXPECT_EQ(InfoText(0x3400), InfoText(0x3480));
    EXPECT_EQ(InfoText(0x1104), "Message-Queue war leer");
    EXPECT_EQ(InfoText(0x1104), InfoText(0x1006));
    EXPECT_EQ(InfoText(0x4202), "Stollmann: can't deinstall, application still active");
    // Unknown values print in uppercase hex with no leading zeros, so 0x34BC appears as 34BC.
    EXPECT_EQ(InfoText(0x1234), "unbekannter Code: 1234");
    EXPECT_EQ(InfoText(0x34BC), "unbekannter Code: 34BC");
    // 4711, the library's own "not registered", is no CAPI value.
    EXPECT_EQ(InfoText(4711), "unbekannter Code: 1267");
}

TEST(InfoText, TextsAreWindows1252Bytes)
{
    // Expected strings hold single bytes such as 0xFC, so the texts must be in Windows-1252
    // encoding, not UTF-8.
    EXPECT_EQ(InfoText(0x1102),
        "Ung\xFC"
        "ltiges Kommando, Subcommand oder message  ist kleiner 12 Byte");
    EXPECT_EQ(InfoText(0x3207),
        "Umschalten des B2-Protokolls in diesem Zustand nicht m\xF6"
        "glich");
    EXPECT_EQ(CauseText(0xA1), "B-Teilnehmeranschlu\xDF belegt");
}

TEST(InfoText, TablesHoldEveryValueOnceWithTheDocumentedRowCount)
{
    // Each value must appear only once. Texts go into a set, so rows that share a text count once.
    std::set<uint16_t> values;
    std::set<std::string> texts;
    for (const auto& entry : infoTexts()) {
        EXPECT_TRUE(values.insert(entry.value).second) << std::hex << entry.value;
        texts.insert(entry.text);
    }
    // 84 rows, several of which name two values (CAPI 1.1 and 2.0 numbering of one error).
    EXPECT_EQ(values.size(), 93u);
    // 93 distinct values against 84 distinct texts means 9 values reuse the text of another value.
    EXPECT_EQ(texts.size(), 84u);
    EXPECT_EQ(causeTexts().size(), 23u);
}

TEST(CauseText, OnlyTheLowByteCounts)
{
    // Only the low byte selects the cause: 0x1BB reads as 0xBB, and 0x100 reads as 0, which has no
    // text.
    EXPECT_EQ(CauseText(0x1BB), "B-Endsystem belegt");
    EXPECT_EQ(CauseText(0xBB), "B-Endsystem belegt");
    EXPECT_EQ(CauseText(0x8A), "Kein Kanal frei");
    EXPECT_EQ(CauseText(0xD9), "Engpa\xDF im Netz");
    EXPECT_EQ(CauseText(0x42), "unbekannter Grund: 42");
    EXPECT_EQ(CauseText(0x100), "unbekannter Grund: 0");
}

TEST(CommandName, NamesTheInternalNumbering)
{
    struct Case {
        uint8_t command;
        bool capi20;
        const char* name;
    };
    const Case cases[] = {
        { 0x01, true, "CAPI_RESET_B3" },
        { 0x07, true, "CAPI_INFO" },
        { 0x08, true, "CAPI_DATA" },
        { 0x80, true, "CAPI20_FACILITY" },
        { 0x80, false, "CAPI_SELECT_B3_PROTOCOL" },
        { 0x86, true, "CAPI_DATA_B3" },
        { 0x87, true, "CAPI_HANDSET" },
        { 0xFF, true, "CAPI_MANUFACTURER" },
        { 0x41, true, "unbekannter CommandCode: 41" },
        { 0x0A, true, "unbekannter CommandCode: A" },
    };
    // 0x0A prints as "A", so command codes also drop leading zeros.
    for (const auto& c : cases)
        EXPECT_EQ(CommandName(c.command, c.capi20), c.name) << int(c.command);

    EXPECT_EQ(SubCommandName(0), "CAPI_SUB_REQUEST");
    EXPECT_EQ(SubCommandName(3), "CAPI_SUB_RESPONSE");
    EXPECT_EQ(SubCommandName(0x83), "unbekannter SubCommandCode: 83");
}

TEST(MessageLength, FixedLengthsOfRequestsAndResponses)
{
    struct Case {
        uint8_t command;
        uint8_t subcommand;
        int length;
    };
    // -1 marks a message whose length is not fixed, because it depends on its contents or the pair
    // is never built.
    const Case cases[] = {
        { 0x01, 0, 13 }, // ALERT_REQ
        { 0x02, 3, 19 }, // CONNECT_RESP without B protocol
        { 0x02, 0, -1 }, // CONNECT_REQ depends on its numbers
        { 0x04, 0, 16 },
        { 0x05, 0, 26 }, // LISTEN_REQ without calling number
        { 0x05, 3, -1 },
        { 0x07, 3, 12 },
        { 0x41, 0, 21 },
        { 0x86, 0, 22 }, // DATA_B3_REQ, 32-bit form
        { 0x86, 3, 14 },
        { 0x86, 1, -1 }, // confirmations are never built
        { 0x87, 0, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixedMessageLength(c.command, c.subcommand), c.length)
            << int(c.command) << "/" << int(c.subcommand);
}

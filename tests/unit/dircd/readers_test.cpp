/*
 * Tests the readers that turn vCard and semicolon-separated files into Contact records. It also
 * checks that the text ResultFileWriter writes reads back through cdlookup::CdResultReader into
 * the expected fields.
 */
#include "cdlookup/cdresultreader.h"
#include "resultfilewriter.h"
#include "semicolonbookreader.h"
#include "vcardreader.h"

#include <gtest/gtest.h>

namespace dircd {
namespace {

TEST(VCardReader, CardsOfEveryVersionGiveNameAddressAndTypedNumbers)
{
    // The first card is version 2.1 with CR LF and capital names. The second is 4.0 with LF,
    // lower-case names, a quoted TYPE list and a TEL line folded onto a line that starts with a
    // space.
    const auto contacts = VCardReader::Read("BEGIN:VCARD\r\n"
                                            "VERSION:2.1\r\n"
                                            "N:M\xC3\xBCller;Erika\r\n"
                                            "ADR;HOME:;;Heidestr. 17;K\xC3\xB6ln;;51147;\r\n"
                                            "TEL;HOME;VOICE:0221 4711\r\n"
                                            "TEL;HOME;FAX:0221 4712\r\n"
                                            "END:VCARD\r\n"
                                            "begin:vcard\n"
                                            "version:4.0\n"
                                            "fn:Praxis Dr. Beispiel\\, Zahnarzt\n"
                                            "item1.TEL;TYPE=\"cell,voice\";VALUE=uri:tel:+49-171\n"
                                            " -1234567\n"
                                            "end:vcard\n");
    ASSERT_EQ(contacts.size(), 2u);
    // N gives the family name first and the given name second.
    EXPECT_EQ(contacts[0].name, "M\xC3\xBCller");
    EXPECT_EQ(contacts[0].firstName, "Erika");
    // ADR fields are taken by position: street third, city fourth and postcode sixth.
    EXPECT_EQ(contacts[0].street, "Heidestr. 17");
    EXPECT_EQ(contacts[0].postcode, "51147");
    EXPECT_EQ(contacts[0].city, "K\xC3\xB6ln");
    ASSERT_EQ(contacts[0].phones.size(), 2u);
    // A TEL of type FAX becomes a Fax number.
    EXPECT_EQ(contacts[0].phones[1].kind, Contact::Kind::Fax);
    // The formatted name stands in for a missing N; folded lines are joined, escapes undone.
    EXPECT_EQ(contacts[1].name, "Praxis Dr. Beispiel, Zahnarzt");
    ASSERT_EQ(contacts[1].phones.size(), 1u);
    // The folded parts are joined, and the written number keeps its "tel:" prefix.
    EXPECT_EQ(contacts[1].phones[0].written, "tel:+49-171-1234567");
    // The "cell" type makes the number Mobile.
    EXPECT_EQ(contacts[1].phones[0].kind, Contact::Kind::Mobile);
}

TEST(VCardReader, CardsThatAreOfNoUseOrBrokenAreLeftOut)
{
    // This note line is longer than MaxLineLength.
    const std::string longLine = "NOTE:" + std::string(VCardReader::MaxLineLength, 'x') + "\r\n";
    // The cards have, in order: a name with no number; a number with no name; a card that never
    // ends before the next BEGIN; and a good card holding the long note and a 1000-character N.
    const auto contacts = VCardReader::Read("BEGIN:VCARD\r\nFN:Ohne Nummer\r\nEND:VCARD\r\n"
                                            "BEGIN:VCARD\r\nTEL:0221 1\r\nEND:VCARD\r\n"
                                            "BEGIN:VCARD\r\nFN:Nie beendet\r\nTEL:0221 2\r\n"
                                            "BEGIN:VCARD\r\nFN:Gut\r\n"
        + longLine + "N:" + std::string(1000, 'n') + "\r\nTEL:0221 3\r\nEND:VCARD\r\n");
    ASSERT_EQ(contacts.size(), 1u);
    // The long N outlasts the long line and is cut to MaxFieldLength.
    EXPECT_EQ(contacts[0].name.size(), VCardReader::MaxFieldLength);
    EXPECT_EQ(contacts[0].phones[0].written, "0221 3");
}

TEST(SemicolonBookReader, LinesWithANameAndANumberAreSubscribers)
{
    // The header, the line with no number and the line with only two fields give no contact. Only
    // the Muster line does.
    const auto contacts
        = SemicolonBookReader::Read("Name;Vorname;Strasse;PLZ;Ort;Rufnummer\r\n"
                                    "Muster;Erika;Heidestr. 17;51147;K\xC3\xB6ln;0221 4711;Fax:0221 4712\r\n"
                                    "Leer;;;;;\r\n"
                                    "zu;wenig\r\n");
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].city, "K\xC3\xB6ln");
    // A field after the number that starts with "Fax:" adds a second phone of kind Fax.
    ASSERT_EQ(contacts[0].phones.size(), 2u);
    EXPECT_EQ(contacts[0].phones[1].kind, Contact::Kind::Fax);
}

// What dircd writes is what the monitor reads: names in Windows-1252, the number split at its
// area code, separators in texts kept out of the fields.
TEST(ResultFileWriter, TheMonitorReadsWhatItWrites)
{
    Contact muster;
    muster.name = "M\xC3\xBCller; Sohn";
    muster.firstName = "Erika";
    muster.street = "Heidestr. 17";
    muster.postcode = "51147";
    muster.city = "K\xC3\xB6ln";
    muster.phones = { { "0221 4711", Contact::Kind::Voice }, { "0221 4712", Contact::Kind::Fax } };
    const PhoneBook book({ muster });
    const std::string file
        = ResultFileWriter::Write("0221471*", book.Find("0221471*", PhoneBook::Wildcard::Star));

    const auto entries = cdlookup::CdResultReader::Read(file, {});
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    // The semicolon in the name comes back as a space, giving two spaces before "Sohn".
    EXPECT_EQ((*entries)[0].field1, "M\xFCller  Sohn");
    EXPECT_EQ((*entries)[0].field2, "Erika");
    // Postcode and city come back together in one field, and the number is split with '-' at its
    // area code.
    EXPECT_EQ((*entries)[0].place, "51147 K\xF6ln");
    EXPECT_EQ((*entries)[0].phone, "0221-4711");
    EXPECT_EQ((*entries)[1].phone, "Fax: 0221-4712");

    // An empty hit list still writes a file, ending in an ERROR line. The reader takes it as an
    // empty list, not a failure.
    const std::string none = ResultFileWriter::Write("0301*", {});
    EXPECT_NE(none.find("\r\nERROR"), std::string::npos);
    const auto nothing = cdlookup::CdResultReader::Read(none, {});
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->empty());
}

} // namespace
} // namespace dircd

/*
 * Checks how CdInstallation::Check tells which directory product a program belongs to, and whether
 * that product's CD data can be found. The fixture builds a temporary tree: a small script serves
 * as the program, and a CD directory has a "daten" subfolder. Each test then writes ini and data
 * files one at a time and checks again, so the product and the found flag change as files appear.
 */
#include "cdlookup/cdinstallation.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace cdlookup {
namespace {

class CdInstallationTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Members are initialised in declaration order, so dir exists before these paths are built
    // from it.
    std::filesystem::path program = dir / "prog" / "dinfo32";
    std::filesystem::path cd = dir / "cd";

    void SetUp() override
    {
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::create_directories(cd / "daten");
        std::ofstream(program) << "#!/bin/sh\n";
    }
    void write(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(CdInstallationTest, DInfo97FindsItsCdThroughItsIniFile)
{
    EXPECT_EQ(CdInstallation::Check(program, CdInstallation::CdCheck::On).product, CdProduct::Kind::DInfo97);
    // With no marker file beside the program it is taken for D-Info '97. With the CD check on,
    // found stays false until an ini file names the CD.
    EXPECT_FALSE(CdInstallation::Check(program, CdInstallation::CdCheck::On).found); // no ini
    // Without the CD check the program alone will do.
    EXPECT_TRUE(CdInstallation::Check(program, CdInstallation::CdCheck::Off).found);

    write(program.parent_path() / "dinfo97.ini",
        "[Other]\nCDPFAD=/nowhere/\n[dinfo97]\r\n cdpfad = " + cd.string() + "/\r\n");
    EXPECT_FALSE(CdInstallation::Check(program, CdInstallation::CdCheck::On).found); // no data file
    write(cd / "daten" / "dinfo97.dat", "x");
    EXPECT_TRUE(CdInstallation::Check(program, CdInstallation::CdCheck::On).found);
    // A CD path naming a file stands for its directory.
    write(program.parent_path() / "dinfo97.ini", "[DINFO97]\nCDPFAD=" + (cd / "setup.exe").string() + "\n");
    EXPECT_TRUE(CdInstallation::Check(program, CdInstallation::CdCheck::On).found);
}

TEST_F(CdInstallationTest, DInfo30AndKlickTelAreToldByTheirFiles)
{
    // An empty ktel32.exe beside the program is enough to make it KlickTel '98.
    write(program.parent_path() / "ktel32.exe", "");
    EXPECT_EQ(
        CdInstallation::Check(program, CdInstallation::CdCheck::On).product, CdProduct::Kind::KlickTel98);
    write(
        program.parent_path() / "klicktel.ini", "[KlickTel Deutschland '98]\ncdpfad=" + cd.string() + "/\n");
    write(cd / "ktel98.msd", "x");
    EXPECT_TRUE(CdInstallation::Check(program, CdInstallation::CdCheck::On).found);

    // dinfo.ini wins over everything: its first line is the CD path, and the CD's data file
    // must name the version.
    write(program.parent_path() / "dinfo.ini", cd.string() + "/\r\nmore\r\n");
    // "DInfo/2.0" names the wrong version, so the product is D-Info 3.0 but found stays false. A
    // line that contains "DInfo/3.0" after other words is accepted.
    write(cd / "dinfo.inf", "DInfo/2.0\n");
    CdInstallation::Result result = CdInstallation::Check(program, CdInstallation::CdCheck::On);
    EXPECT_EQ(result.product, CdProduct::Kind::DInfo30);
    EXPECT_FALSE(result.found);
    write(cd / "dinfo.inf", "Daten DInfo/3.0 Deutschland\n");
    EXPECT_TRUE(CdInstallation::Check(program, CdInstallation::CdCheck::On).found);
}

} // namespace
} // namespace cdlookup

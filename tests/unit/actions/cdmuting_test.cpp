/*
 * Tests CdMuting, which turns down the media players that are playing, remembers their volumes and
 * brings them back, either through RestoreCd or through CheckDemute once a delay chosen by the
 * ring settings' DemuteMode has passed. The fixture routes a fake clock, a fake message box and a
 * fake string table through ScopedServices, and adds two fake players: one playing at 0.7 and one
 * silent. after() moves the clock on and runs the periodic check with false. The tests call
 * CheckDemute(true) directly for the request that the test names tie to F11. The members are
 * declared in the order they are needed, so the CdMuting member is built last, with references to
 * fakes that already exist.
 */
#include "actions/cdmuting.h"
#include "actions/ringsettings.h"
#include "support/fakemediaplayers.h"
#include "support/scopedservices.h"

#include <gtest/gtest.h>

using actions::CdMuting;
using platform::MessageAnswer;

namespace {

// These are bus names in the MPRIS style, and here they serve only as two distinct keys into the
// fake player set.
constexpr const char* Music = "org.mpris.MediaPlayer2.music";
constexpr const char* Video = "org.mpris.MediaPlayer2.video";

class CdMutingTest : public ::testing::Test {
protected:
    CdMutingTest()
    {
        // String 1050 is the demute question and 101 is its caption; the delay test checks that
        // this caption reaches the message box.
        services.strings.set(1050, "The CD-player-volume is still on 0 (muting).\nDe-mute now ?");
        services.strings.set(101, "Tarvolin");
        // Only Music is playing, so only Music should be turned down and later come back, while
        // Video stays at 0.0.
        players.add(Music, 0.7);
        players.add(Video, 0.0);
    }

    // Lets `seconds` pass and runs the periodic check.
    void after(int64_t seconds)
    {
        services.clock.advance(seconds);
        muting.CheckDemute(false);
    }
    // Counts every message box shown so far, whatever it was answered.
    size_t questions() const { return services.messageBox.shown().size(); }

    testsupport::ScopedServices services;
    testsupport::FakeMediaPlayers players;
    actions::RingSettings ring;
    // Declared after services, players and ring so that the objects it refers to are constructed
    // first.
    CdMuting muting { players, ring };
};

TEST_F(CdMutingTest, PlayersAreTurnedDownAndOnlyThoseThatWerePlayingComeBack)
{
    muting.MuteCd();
    EXPECT_TRUE(muting.muted());
    // MuteCd turned the playing player down to 0 and remembered its 0.7.
    EXPECT_EQ(players.volumeOf(Music), 0.0);
    // A second call while muted remembers nothing new.
    players.setVolume(Music, 0.2);
    muting.MuteCd();
    // Music goes back to 0, so the restore below must show the 0.7 remembered by the first call
    // and not the 0.2 seen by the second.
    players.setVolume(Music, 0.0);

    muting.RestoreCd();
    EXPECT_FALSE(muting.muted());
    EXPECT_EQ(players.volumeOf(Music), 0.7);
    EXPECT_EQ(players.volumeOf(Video), 0.0);
    // Nothing left to restore.
    const int sets = players.sets();
    muting.RestoreCd();
    EXPECT_EQ(players.sets(), sets);
}

TEST_F(CdMutingTest, NothingPlayingOrNoPlayerLeavesNothingToRestore)
{
    // With Music silenced too, nothing is playing, so MuteCd records nothing and muted() stays
    // false.
    players.setVolume(Music, 0.0);
    muting.MuteCd();
    EXPECT_FALSE(muting.muted());

    testsupport::FakeMediaPlayers none;
    CdMuting alone(none, ring);
    alone.MuteCd();
    EXPECT_FALSE(alone.muted());
}

TEST_F(CdMutingTest, ARestoreWhileThePlayersAreStillAskedKeepsTheMusic)
{
    // hold stops the fakes from answering until answer() is called, which leaves MuteCd's queries
    // pending.
    players.hold = true;
    muting.MuteCd();
    // F11 before the players have answered: the answers that come later mute nothing.
    muting.RestoreCd();
    players.answer();
    EXPECT_FALSE(muting.muted());
    EXPECT_EQ(players.volumeOf(Music), 0.7);

    // The next call mutes again, once, however often it is asked meanwhile.
    muting.MuteCd();
    muting.MuteCd();
    // The answers to both pending MuteCd calls arrive at once, and Music goes to 0 a single time.
    players.answer();
    EXPECT_TRUE(muting.muted());
    EXPECT_EQ(players.volumeOf(Music), 0.0);
}

TEST_F(CdMutingTest, DelaysOfTheDemuteModes)
{
    // Pairs of DemuteMode and the expected delay in seconds, where nullopt means no timed demute.
    // The hundreds digit leaves the delay unchanged: 101 gives 60 like 1, and 111 gives 1200 like
    // 11. Modes 13, 113, 100 and -1 give none.
    const std::pair<int32_t, std::optional<int64_t>> cases[] = { { 0, std::nullopt }, { 1, 60 }, { 10, 600 },
        { 11, 1200 }, { 12, 1800 }, { 13, std::nullopt }, { 100, std::nullopt }, { 101, 60 }, { 111, 1200 },
        { 112, 1800 }, { 113, std::nullopt }, { -1, std::nullopt } };
    for (const auto& [mode, delay] : cases)
        EXPECT_EQ(CdMuting::Delay(mode), delay) << mode;
}

TEST_F(CdMutingTest, ByHandOnlyF11AndYesBringTheMusicBack)
{
    // Mode 0 has no delay, so even an hour on the clock brings no question.
    ring.DemuteMode = 0;
    muting.MuteCd();
    after(3600);
    EXPECT_EQ(questions(), 0u);
    services.messageBox.answerNext(MessageAnswer::No);
    muting.CheckDemute(true);
    EXPECT_EQ(questions(), 1u);
    EXPECT_TRUE(muting.muted());
    after(3600);
    EXPECT_EQ(questions(), 1u);
    services.messageBox.answerNext(MessageAnswer::Yes);
    muting.CheckDemute(true);
    EXPECT_FALSE(muting.muted());
    EXPECT_EQ(players.volumeOf(Music), 0.7);
}

TEST_F(CdMutingTest, TheQuestionComesAfterTheDelayAndAgainAfterANo)
{
    // Mode 2 asks after 120 seconds: nothing at 119, then one question. After a No the 120 seconds
    // start over.
    ring.DemuteMode = 2;
    muting.MuteCd();
    after(119);
    EXPECT_EQ(questions(), 0u);
    services.messageBox.answerNext(MessageAnswer::No);
    after(1);
    ASSERT_EQ(questions(), 1u);
    EXPECT_EQ(services.messageBox.shown()[0].caption, "Tarvolin");
    EXPECT_EQ(services.messageBox.shown()[0].buttons, platform::MessageButtons::YesNo);
    after(119);
    EXPECT_EQ(questions(), 1u);
    services.messageBox.answerNext(MessageAnswer::Yes);
    after(1);
    EXPECT_EQ(questions(), 2u);
    EXPECT_FALSE(muting.muted());
}

TEST_F(CdMutingTest, AutomaticModesRestoreWithoutAskingButF11StillAsks)
{
    // Mode 111 restores by itself after 1200 seconds without showing a message box.
    ring.DemuteMode = 111;
    muting.MuteCd();
    after(20 * 60 - 1);
    EXPECT_TRUE(muting.muted());
    after(1);
    EXPECT_FALSE(muting.muted());
    EXPECT_EQ(questions(), 0u);
    EXPECT_EQ(players.volumeOf(Music), 0.7);

    // After an automatic restore, an explicit CheckDemute(true) still asks before it restores.
    muting.MuteCd();
    services.messageBox.answerNext(MessageAnswer::Yes);
    muting.CheckDemute(true);
    EXPECT_EQ(questions(), 1u);
    EXPECT_FALSE(muting.muted());
}

} // namespace

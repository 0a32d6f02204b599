// Muting the music while it rings, against an MPRIS player on a private session bus: the
// player is a Player object with a Volume property served by the test on a connection of its
// own; the program's side is SdBusMediaPlayers under CdMuting, as the action list drives it.

#include "actions/cdmuting.h"
#include "actions/ringsettings.h"
#include "platform/linux/sdbusconnection.h"
#include "platform/linux/sdbusmediaplayers.h"
#include "support/manualeventloop.h"
#include "support/privatesessionbus.h"
#include "support/scopedservices.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <systemd/sd-bus.h>

namespace {

// A media player on the bus: org.mpris.MediaPlayer2.<name> with the Volume of its Player.
class TestPlayer {
public:
    // Serves the Volume property at the players' object path and requests the player name; added
    // is true only if both succeed, and the name is not requested when the object could not be
    // added.
    TestPlayer(platform::SdBusConnection& connection, const std::string& name, double initial)
        : volume(initial)
    {
        sd_bus* bus = connection.bus();
        added = sd_bus_add_object_vtable(bus, &m_slot, platform::SdBusMediaPlayers::ObjectPath,
                    platform::SdBusMediaPlayers::PlayerInterface, Table, this)
                >= 0
            && sd_bus_request_name(bus, (platform::SdBusMediaPlayers::NamePrefix + name).c_str(), 0) >= 0;
        // Lets the name request leave the connection without waiting for the next write.
        connection.flushSoon();
    }
    // Releasing the slot removes the object from the bus; a slot left null is accepted, since
    // sd-bus unref functions take null.
    ~TestPlayer() { sd_bus_slot_unref(m_slot); }
    TestPlayer(const TestPlayer&) = delete;
    TestPlayer& operator=(const TestPlayer&) = delete;

    bool added = false;
    double volume;
    int volumeSets = 0;

private:
    static int get(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* user, sd_bus_error*)
    {
        return sd_bus_message_append(reply, "d", static_cast<TestPlayer*>(user)->volume);
    }
    // Counts every write, then stores the double the program sent as the new volume.
    static int set(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* user, sd_bus_error*)
    {
        auto* player = static_cast<TestPlayer*>(user);
        ++player->volumeSets;
        return sd_bus_message_read(value, "d", &player->volume);
    }
    // One writable Volume property of type double, read and written through get and set above.
    static constexpr sd_bus_vtable Table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_WRITABLE_PROPERTY("Volume", "d", get, set, 0, 0),
        SD_BUS_VTABLE_END,
    };

    sd_bus_slot* m_slot = nullptr;
};

class MediaPlayersTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
        // Both connections share one loop, so pumpUntil serves the program and the player in the
        // same turns.
        program = platform::SdBusConnection::openSession(loop);
        playerSide = platform::SdBusConnection::openSession(loop);
        ASSERT_TRUE(program && playerSide);
        players = std::make_unique<platform::SdBusMediaPlayers>(program.get());
        muting = std::make_unique<actions::CdMuting>(*players, ring);
        // A fixed clock start, so the tests can move time on by exact seconds.
        services.clock.set(1'700'000'000);
    }

    // Turns the loop over both connections until `done` or five seconds have passed.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            loop.runPosted();
            // Polls both descriptors with a 10 ms timeout and fires those that are readable.
            pollfd fds[] = { { program->fileDescriptor(), POLLIN, 0 }, { playerSide->fileDescriptor(), POLLIN, 0 } };
            poll(fds, 2, 10);
            for (const pollfd& fd : fds) {
                if ((fd.revents & POLLIN) != 0)
                    loop.fire(fd.fd);
            }
        }
        return true;
    }
    // Pumps for a fixed time through pumpUntil, giving a volume change that should not happen the
    // chance to show before the check.
    void pumpFor(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        pumpUntil([&] { return std::chrono::steady_clock::now() > end; });
    }

    testsupport::PrivateSessionBus bus;
    testsupport::ScopedServices services;
    testsupport::ManualEventLoop loop;
    std::unique_ptr<platform::SdBusConnection> program;
    std::unique_ptr<platform::SdBusConnection> playerSide;
    std::unique_ptr<platform::SdBusMediaPlayers> players;
    actions::RingSettings ring;
    // Created in SetUp after ring is constructed and destroyed before it, since it is built over
    // ring and players.
    std::unique_ptr<actions::CdMuting> muting;
};

TEST_F(MediaPlayersTest, ACallMutesThePlayerAndF11WithYesGivesItsVolumeBack)
{
    ring.DemuteMode = 0; // no delay: only F11
    TestPlayer player(*playerSide, "testplayer", 0.75);
    ASSERT_TRUE(player.added);

    muting->MuteCd();
    // Muting is asynchronous: both the player's volume and the muted flag are waited for.
    ASSERT_TRUE(pumpUntil([&] { return player.volume == 0.0 && muting->muted(); }));
    EXPECT_EQ(muting->demuteTime(), 0);

    // Time alone does nothing in this mode.
    services.clock.advance(3600);
    // false means no F11: with mode 0, even an hour later nothing is restored and nothing is
    // asked.
    muting->CheckDemute(false);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(player.volume, 0.0);
    EXPECT_TRUE(services.messageBox.shown().empty());

    // F11, No: still muted. F11, Yes: the volume is back.
    services.messageBox.answerNext(platform::MessageAnswer::No);
    // With F11 a question is asked; answering No keeps the volume at 0.
    muting->CheckDemute(true);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(player.volume, 0.0);
    services.messageBox.answerNext(platform::MessageAnswer::Yes);
    muting->CheckDemute(true);
    ASSERT_TRUE(pumpUntil([&] { return player.volume == 0.75; }));
    EXPECT_FALSE(muting->muted());
    // Two questions in all, one for each F11.
    EXPECT_EQ(services.messageBox.shown().size(), 2u);
}

TEST_F(MediaPlayersTest, TheAutomaticModeGivesTheVolumeBackAfterItsDelayWithoutAsking)
{
    ring.DemuteMode = 101; // one minute, by itself
    TestPlayer player(*playerSide, "testplayer", 0.5);
    ASSERT_TRUE(player.added);

    muting->MuteCd();
    ASSERT_TRUE(pumpUntil([&] { return player.volume == 0.0 && muting->muted(); }));
    // After 59 seconds the minute is not yet up; one second more reaches 60 and the volume returns
    // to 0.5.
    services.clock.advance(59);
    muting->CheckDemute(false);
    pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(player.volume, 0.0);

    services.clock.advance(1);
    muting->CheckDemute(false);
    ASSERT_TRUE(pumpUntil([&] { return player.volume == 0.5; }));
    EXPECT_TRUE(services.messageBox.shown().empty());
}

TEST_F(MediaPlayersTest, APlayerThatIsSilentIsLeftAloneAndNothingWaitsToBeRestored)
{
    TestPlayer player(*playerSide, "testplayer", 0.0);
    ASSERT_TRUE(player.added);
    // A player already at 0 is not muted, so muted() stays false and F11 finds nothing to ask
    // about.
    muting->MuteCd();
    pumpFor(std::chrono::milliseconds(500));
    EXPECT_FALSE(muting->muted());
    services.messageBox.answerNext(platform::MessageAnswer::Yes);
    muting->CheckDemute(true);
    EXPECT_TRUE(services.messageBox.shown().empty());
    EXPECT_EQ(player.volume, 0.0);
}

} // namespace

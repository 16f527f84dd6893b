#include "AudioFixture.h"

#include "engine/core/SceneTree.h"

#include <vector>

namespace engine {
namespace {

constexpr double FRAME = 1.0 / 60.0;

TEST(AudioPlayer, LoopBelongsToThePlayerNotTheSharedStream) {
    test::AudioWorld world("loop", false);
    auto stream = test::tone_stream({440.0, 0.5});
    auto& looping = world.add_player("looping", stream);
    auto& once = world.add_player("once", stream);
    looping.set_loop(true);
    int looping_done = 0;
    int once_done = 0;
    looping.finished.connect([&] { ++looping_done; });
    once.finished.connect([&] { ++once_done; });
    looping.play();
    once.play();
    world.driver->run_for(1.6);
    EXPECT_TRUE(looping.is_playing());
    EXPECT_FALSE(once.is_playing());
    EXPECT_EQ(looping_done, 0);
    EXPECT_EQ(once_done, 1);
    // Three wraps of a 0.5 s stream: 1.6 s in is 0.1 s into the fourth pass.
    EXPECT_NEAR(looping.get_playback_position(), 0.1, 0.02);
    EXPECT_FALSE(once.loop());
}

TEST(AudioPlayer, FinishedOnceOnTheMainLoopAndSafeToFreeFromIt) {
    test::AudioWorld world("finished", false);
    auto& p = world.add_player("p", test::tone_stream({440.0, 0.3}));
    engine::SceneTree& tree = world.app->tree();
    int calls = 0;
    bool inside_frame = false;
    engine::ObjectId id = p.id();
    p.finished.connect([&] {
        ++calls;
        inside_frame = tree.is_processing_frame();
        p.free_now();  // a receiver may free the player
    });
    p.play();
    world.driver->run_for(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(inside_frame);
    EXPECT_EQ(engine::Object::from_id(id), nullptr);
    EXPECT_EQ(world.server->player_count(), 0u);
}

TEST(AudioPlayer, StopNeverEmitsFinished) {
    test::AudioWorld world("stop", false);
    auto& p = world.add_player("p", test::tone_stream({440.0, 0.3}));
    int calls = 0;
    p.finished.connect([&] { ++calls; });
    p.play();
    world.driver->run_for(0.1);
    p.stop();
    world.driver->run_for(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(p.is_playing());
    EXPECT_EQ(p.get_playback_position(), 0.0);
}

// Positions through the loopback device, which plays exactly the frame time rendered: the
// position is the decoder's frame under the play head, whatever was queued ahead.
TEST(AudioPlayer, PlayFromSeekPauseAndPitchMoveThePositionExactly) {
    test::AudioWorld world("position", true);
    ASSERT_NE(world.loopback, nullptr);
    auto& p = world.add_player("p", test::tone_stream({440.0, 3.0}));
    const double tol = 0.002;

    p.play(0.5);
    EXPECT_NEAR(p.get_playback_position(), 0.5, tol);
    world.driver->step(30);
    EXPECT_NEAR(p.get_playback_position(), 0.5 + 30 * FRAME, tol);

    p.seek(2.0);
    EXPECT_NEAR(p.get_playback_position(), 2.0, tol);
    world.driver->step(6);
    EXPECT_NEAR(p.get_playback_position(), 2.0 + 6 * FRAME, tol);

    p.set_stream_paused(true);
    const double held = p.get_playback_position();
    const double silent = world.heard_rms(0.2);
    EXPECT_NEAR(p.get_playback_position(), held, 1e-9);
    EXPECT_LT(silent, 1e-4);
    EXPECT_TRUE(p.is_playing());
    p.set_stream_paused(false);
    world.driver->step(6);
    EXPECT_NEAR(p.get_playback_position(), held + 6 * FRAME, tol);

    p.seek(0.25);
    p.set_pitch_scale(2.0);
    world.driver->step(30);
    EXPECT_NEAR(p.get_playback_position(), 0.25 + 2 * 30 * FRAME, 0.01);
}

TEST(AudioPlayer, SeekPastTheEndFinishesAndLongFramesDoNotStall) {
    test::AudioWorld world("seekend", false);
    auto& p = world.add_player("p", test::tone_stream({440.0, 1.0}));
    int calls = 0;
    p.finished.connect([&] { ++calls; });
    p.play();
    // 0.1 s frames at pitch 4 eat 0.4 s of stream per frame: the queue must keep up.
    p.set_pitch_scale(4.0);
    engine::HeadlessDriver slow(*world.app, 0.1);
    slow.step(1);
    EXPECT_NEAR(p.get_playback_position(), 0.4, 0.01);
    slow.step(1);
    EXPECT_NEAR(p.get_playback_position(), 0.8, 0.01);
    p.seek(5.0);
    slow.step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(p.is_playing());
}

// The tree's pause: a pausable player is held in place and silent, one that runs while paused
// keeps sounding; on unpause the held one resumes where it was.
TEST(AudioPause, PausablePlayersAreSuspendedAndWhenPausedOnesPlay) {
    test::AudioWorld world("pause", true);
    ASSERT_NE(world.loopback, nullptr);
    auto stream = test::tone_stream({440.0, 3.0});
    auto& race = world.add_player("race", stream);
    race.play();
    world.driver->run_for(0.2);
    const double before = world.heard_rms(0.2);
    ASSERT_GT(before, 0.05);

    world.app->tree().set_paused(true);
    world.driver->step(1);
    const double held = race.get_playback_position();
    EXPECT_LT(world.heard_rms(0.3), 1e-4);
    EXPECT_TRUE(race.is_playing());
    EXPECT_TRUE(race.is_suspended());
    EXPECT_NEAR(race.get_playback_position(), held, 1e-9);

    for (engine::ProcessMode mode : {engine::ProcessMode::Always, engine::ProcessMode::WhenPaused}) {
        auto& menu = world.add_player("menu", stream);
        menu.set_process_mode(mode);
        menu.play();
        EXPECT_FALSE(menu.is_suspended());
        EXPECT_NEAR(world.heard_rms(0.3), before, before * 0.1);
        menu.free_now();
    }

    // play() in a paused tree starts suspended, at its start position.
    auto& late = world.add_player("late", stream);
    late.play(1.0);
    EXPECT_TRUE(late.is_suspended());
    EXPECT_LT(world.heard_rms(0.2), 1e-4);
    EXPECT_NEAR(late.get_playback_position(), 1.0, 1e-9);
    late.free_now();

    world.app->tree().set_paused(false);
    world.driver->step(12);
    EXPECT_FALSE(race.is_suspended());
    EXPECT_NEAR(race.get_playback_position(), held + 12 * FRAME, 0.002);
    EXPECT_NEAR(world.heard_rms(0.2), before, before * 0.1);
}

TEST(AudioPause, AutoplayAndLeavingTheTreeStopSilently) {
    test::AudioWorld world("autoplay", false);
    auto p = std::make_unique<engine::AudioStreamPlayer>("p");
    p->set_stream(test::tone_stream({440.0, 1.0}));
    p->set_autoplay(true);
    int calls = 0;
    p->finished.connect([&] { ++calls; });
    auto& added = world.app->tree().root().add_child(std::move(p));
    EXPECT_TRUE(added.is_playing());
    world.driver->run_for(0.2);
    std::unique_ptr<engine::Node> detached = world.app->tree().root().remove_child(added);
    EXPECT_FALSE(added.is_playing());
    EXPECT_EQ(world.server->player_count(), 0u);
    world.driver->run_for(1.2);
    EXPECT_EQ(calls, 0);
}

TEST(AudioOutput, InstallingADeviceMovesPlayersAtTheirPosition) {
    test::AudioWorld world("move", false);
    auto& p = world.add_player("p", test::tone_stream({440.0, 2.0}));
    p.play(0.5);
    world.driver->step(30);
    const double at = p.get_playback_position();
    auto lb = engine::LoopbackBackend::create();
    ASSERT_NE(lb, nullptr);
    engine::LoopbackBackend* raw = lb.get();
    engine::AudioServer::install(world.app->tree(), std::move(lb));
    EXPECT_TRUE(p.is_playing());
    EXPECT_NEAR(p.get_playback_position(), at, 0.002);
    world.driver->step(6);
    EXPECT_NEAR(p.get_playback_position(), at + 6 * FRAME, 0.002);
    EXPECT_GT(raw->captured_frames(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// MP3 goes through the same player: sample-exact length (the encoder's gap is dropped),
// position, seek and loop. The file is a 1 s, 440 Hz mono tone made with LAME at 64 kb/s.
TEST(AudioPlayer, Mp3StreamsPlaySeekAndLoopLikeOgg) {
    auto stream = engine::AudioStream::load_file(std::string(ZRV_SOURCE_DIR) +
                                                 "/tests/audio/data/tono_1s.mp3");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->format(), engine::AudioFormat::Mp3);
    EXPECT_EQ(stream->sample_rate(), 44100);
    EXPECT_EQ(stream->length_frames(), 44100);

    test::AudioWorld world("mp3", true);
    ASSERT_NE(world.loopback, nullptr);
    auto& p = world.add_player("p", stream);
    p.set_loop(true);
    p.play(0.25);
    world.driver->step(30);
    EXPECT_NEAR(p.get_playback_position(), 0.75, 0.002);
    EXPECT_GT(world.heard_rms(0.1), 0.05);
    p.seek(0.9);
    world.driver->step(12);  // 0.2 s: wraps past the end
    EXPECT_NEAR(p.get_playback_position(), 0.1, 0.002);
    EXPECT_TRUE(p.is_playing());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A game sound node derives from the player and overrides the tree callbacks without calling
// the player's own: it must still play, read its position while leaving, and be stopped.
struct SongNode : engine::AudioStreamPlayer {
    double* stored;
    explicit SongNode(double* s) : AudioStreamPlayer("Cancion"), stored(s) {}
    void _enter_tree() override {}
    void _ready() override { play(0.5); }
    void _exit_tree() override { *stored = is_playing() ? get_playback_position() : -1.0; }
};

TEST(AudioPlayer, DerivedNodesKeepPlayingRulesWithoutCallingTheBase) {
    test::AudioWorld world("derived", false);
    double stored = 0.0;
    auto node = std::make_unique<SongNode>(&stored);
    node->set_stream(test::tone_stream({440.0, 2.0}));
    SongNode& song = world.app->tree().root().add_child(std::move(node));
    EXPECT_TRUE(song.is_playing());
    world.driver->step(30);
    song.free_now();
    EXPECT_NEAR(stored, 1.0, 0.002);
    EXPECT_EQ(world.server->player_count(), 0u);
    world.driver->step(3);  // nothing left to poll a freed player
}

}  // namespace
}  // namespace engine

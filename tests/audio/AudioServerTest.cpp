/*
 * Checks the path from a bus volume to what is heard, then the ways a player gets its stream and
 * settings. The bus arithmetic runs on a bare `AudioServer` with no backend. Where a voice is
 * needed, an `AudioWorld` supplies one: the null backend reports the gain the server set, and the
 * loopback backend gives rendered samples to measure. Tests that count log lines install a sink
 * writing into a local vector, and must clear it before that vector goes out of scope.
 */
#include "AudioFixture.h"

#include "engine/audio/AudioClasses.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/SceneFile.h"

#include <vector>

namespace engine {
namespace {

using engine::AudioServer;
using engine::db_to_linear;

// Linear gain is 10^(dB / 20), so -20 dB gives 0.1 and -6.0206 dB gives 0.5. The way to linear is
// compared with a relative tolerance, since 1e-4 would vanish inside an absolute one. The way back
// is compared in absolute dB.
TEST(AudioBus, DecibelMappingIsTwentyLog10) {
    struct Case {
        double db, linear;
    } cases[] = {{0.0, 1.0}, {-6.0206, 0.5}, {-20.0, 0.1}, {10.0, 3.1623}, {-80.0, 1e-4}};
    for (const Case& c : cases) {
        EXPECT_NEAR(db_to_linear(c.db), c.linear, c.linear * 1e-3) << c.db;
        EXPECT_NEAR(engine::linear_to_db(c.linear), c.db, 1e-2) << c.db;
    }
    // The logarithm of zero has no finite value, so silence maps to an infinity rather than to the
    // -80 dB floor that players use.
    EXPECT_TRUE(std::isinf(engine::linear_to_db(0.0)));
}

// A bus's gain is the product of the linear gains along its send chain up to Master. In the third
// row, -6.0206 dB on both Master and Musica gives 0.5 * 0.5 = 0.25, and Efectos, at 0 dB, inherits
// that 0.25. A mute anywhere on the chain makes the product zero.
TEST(AudioBus, GainFollowsVolumeMuteAndSends) {
    AudioServer server(nullptr);
    EXPECT_EQ(server.get_bus_index("Master"), 0);
    const int music = server.add_bus("Musica");
    EXPECT_EQ(music, 1);
    EXPECT_EQ(server.get_bus_send(music), "Master");
    const int fx = server.add_bus("Efectos");
    server.set_bus_send(fx, "Musica");  // Efectos -> Musica -> Master

    struct Case {
        double master_db, music_db, fx_db;
        bool master_mute, music_mute;
        double music_gain, fx_gain;
    } cases[] = {
        {0, 0, 0, false, false, 1.0, 1.0},
        {0, -6.0206, 0, false, false, 0.5, 0.5},
        {-6.0206, -6.0206, 0, false, false, 0.25, 0.25},
        {0, 0, -20, false, false, 1.0, 0.1},
        {0, 0, 0, false, true, 0.0, 0.0},
        {0, 0, 0, true, false, 0.0, 0.0},
        {6.0206, 0, 0, false, false, 2.0, 2.0},
    };
    // Each row sets all the volumes and mutes the test touches, so nothing carries over from the
    // row before and rows can be added or reordered freely.
    for (const Case& c : cases) {
        server.set_bus_volume_db(0, c.master_db);
        server.set_bus_volume_db(music, c.music_db);
        server.set_bus_volume_db(fx, c.fx_db);
        server.set_bus_mute(0, c.master_mute);
        server.set_bus_mute(music, c.music_mute);
        EXPECT_NEAR(server.bus_gain("Musica"), c.music_gain, 1e-3);
        EXPECT_NEAR(server.bus_gain("Efectos"), c.fx_gain, 1e-3);
        // A name with no bus resolves to Master, so a player naming a missing bus is still heard
        // and still obeys the master volume.
        EXPECT_NEAR(server.bus_gain("Nadie"), server.bus_gain("Master"), 1e-12);
    }
}

// A duplicate name gets a number appended instead of being rejected, which keeps lookup by name
// unambiguous. Master holds index 0, can be neither renamed nor removed, and is where unknown
// names end up.
TEST(AudioBus, NamesStayUniqueAndLoopsEndAtMaster) {
    AudioServer server(nullptr);
    const int a = server.add_bus("Musica");
    const int b = server.add_bus("Musica");
    EXPECT_EQ(server.get_bus_name(b), "Musica 2");
    server.set_bus_name(0, "Otro");  // Master keeps its name
    EXPECT_EQ(server.get_bus_name(0), "Master");
    server.set_bus_send(a, "Musica 2");
    server.set_bus_send(b, "Musica");  // a loop
    server.set_bus_volume_db(a, -6.0206);
    server.set_bus_volume_db(b, -6.0206);
    // The two buses send to each other, so following sends naively would never finish. The exact
    // gain is left open: the test asks for a walk that ends with a result above 0 and at most 1,
    // which any short product of 0.5 factors meets.
    EXPECT_GT(server.bus_gain("Musica"), 0.0);
    EXPECT_LE(server.bus_gain("Musica"), 1.0);
    server.remove_bus(0);  // refused
    EXPECT_EQ(server.bus_count(), 3);
    // Indices are positions that a removal may shift, so from here on the test looks buses up by
    // name and no longer uses `b`.
    server.remove_bus(a);
    EXPECT_EQ(server.get_bus_index("Musica"), -1);
    EXPECT_NEAR(server.bus_gain("Musica"), 1.0, 1e-12);  // unknown now: Master
}

// No frame is driven between the volume changes and the checks, so the server has to push new
// gains to voices as the setters run, not on the next frame.
TEST(AudioBus, ChangesReachPlayingVoicesAtOnce) {
    test::AudioWorld world("gain", false);
    auto& p = world.add_player("p", test::tone_stream({}));
    const int music = world.server->add_bus("Musica");
    p.set_bus("Musica");
    p.set_volume_db(-6.0206);
    p.play();
    ASSERT_TRUE(p.is_playing());
    world.server->set_bus_volume_db(music, -6.0206);
    world.server->set_bus_volume_db(0, 6.0206);
    // The null backend reports the voice gain the server set: player x bus x master.
    engine::VoiceId voice = 0;
    // The test has no direct way to ask the player for its voice id, so it scans the low ids for
    // one that is not stopped. Only one player exists, so at most one should match; 0 stays as the
    // mark for none found.
    for (engine::VoiceId v = 1; v < 8; ++v) {
        if (world.null->voice_state(v) != engine::VoiceState::Stopped) {
            voice = v;
        }
    }
    ASSERT_NE(voice, 0u);
    EXPECT_NEAR(world.null->voice_gain(voice), 0.5 * 0.5 * 2.0, 1e-3);
    world.server->set_bus_mute(music, true);
    // Exact equality is fine here: a mute yields a true zero, not a very small gain.
    EXPECT_EQ(world.null->voice_gain(voice), 0.0);
}

// What a listener hears through the loopback device, relative to the player at 0 dB on a 0 dB
// bus: the mixer applies player x bus x master, including gains above 1.
TEST(AudioHeard, LevelsFollowBusVolumeMuteAndPlayerGain) {
    // Driven time adds up to 0.1 + 0.25 + 7 * (0.05 + 0.25) = 2.45 s, less than the 4 s tone, so
    // no loop wrap falls inside a measurement. Keep that in mind when adding rows.
    test::AudioWorld world("heard", true);
    ASSERT_NE(world.loopback, nullptr);
    const int music = world.server->add_bus("Musica");
    auto& p = world.add_player("musica", test::tone_stream({440.0, 4.0}));
    p.set_bus("Musica");
    p.set_loop(true);
    p.play();
    world.driver->run_for(0.1);  // past the encoder's start-up
    // Measured with every gain at 0 dB. Later levels are divided by it, so the test does not
    // depend on the tone's absolute level or on how the mixer spreads mono over two channels.
    const double reference = world.heard_rms(0.25);
    ASSERT_GT(reference, 0.05);

    // The loudest row is +10 dB, which lifts the tone's 0.25 peak to about 0.79 of full scale. A
    // louder tone or a higher row could reach 1.0 and clip, and the ratio would then come out too
    // low.
    struct Case {
        double player_db, music_db, master_db;
        bool music_mute;
        double ratio;
    } cases[] = {
        {0, -6.0206, 0, false, 0.5},
        {0, 0, -12.0412, false, 0.25},
        {6.0206, 0, 0, false, 2.0},  // above unity: the gain limit is raised
        {10, 0, 0, false, 3.1623},
        {0, 0, 0, true, 0.0},
        {-80, 0, 0, false, 0.0},
        {0, 0, 0, false, 1.0},
    };
    for (const Case& c : cases) {
        p.set_volume_db(c.player_db);
        world.server->set_bus_volume_db(music, c.music_db);
        world.server->set_bus_volume_db(0, c.master_db);
        world.server->set_bus_mute(music, c.music_mute);
        world.driver->run_for(0.05);  // let the gain change settle
        const double heard = world.heard_rms(0.25);
        // The tolerance has a fixed part, so rows expecting silence have some room, and a part
        // that grows with the ratio: 0.03 at ratio 0, about 0.093 at 3.1623.
        EXPECT_NEAR(heard / reference, c.ratio, 0.03 + 0.02 * c.ratio)
            << "player " << c.player_db << " bus " << c.music_db << " master " << c.master_db;
    }
}

// The result depends on the machine: with a sound device a real backend opens, without one the
// null backend stands in. Both must return a backend and log exactly one line; the wording is
// checked just for the null case.
TEST(AudioOutput, NoDeviceIsOneLineAndASilentGame) {
    std::vector<std::string> lines;
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    auto backend = AudioServer::open_output();
    // Cleared before the assertions because a failing ASSERT returns at once, and the sink would
    // be left holding a reference to the dead `lines`.
    engine::set_log_sink({});
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(lines.size(), 1u);
    if (std::string(backend->name()) == "null") {
        EXPECT_NE(lines[0].find("no sound device"), std::string::npos);
    }
}

// Two files exist but hold only a few bytes, and `falta.ogg` is never written, so both decoding
// failures and a missing file are covered. The valid file afterwards shows that failures leave the
// loader usable.
TEST(AudioResources, MissingOrCorruptFileGivesOneLineAndASilentPlayer) {
    test::AudioWorld world("bad", false);
    engine::register_audio_resources(world.app->resources());
    const std::string root = world.app->resources().roots().front();
    std::filesystem::create_directories(root + "/Sonidos");
    test::write_bytes(root + "/Sonidos/roto.ogg", {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 1, 2, 3});
    test::write_bytes(root + "/Sonidos/roto.mp3", {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3, 4});
    test::write_bytes(root + "/Sonidos/bien.ogg", test::encode_ogg_tone({440.0, 0.2}));

    for (const char* path : {"Sonidos/roto.ogg", "Sonidos/roto.mp3", "Sonidos/falta.ogg"}) {
        std::vector<std::string> lines;
        engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
        auto& p = world.add_player("p", nullptr);
        EXPECT_FALSE(p.set_stream_path(path));
        p.play();
        // The single allowed line covers the load, the call to play() and these three frames, so a
        // player without a stream must not repeat the complaint when played or processed.
        world.driver->step(3);
        engine::set_log_sink({});
        EXPECT_EQ(lines.size(), 1u) << path;
        EXPECT_FALSE(p.is_playing()) << path;
        p.free_now();
    }
    auto& good = world.add_player("good", nullptr);
    EXPECT_TRUE(good.set_stream_path("Sonidos/bien.ogg"));
    good.play();
    EXPECT_TRUE(good.is_playing());
    EXPECT_NEAR(good.stream()->length(), 0.2, 0.01);
}

// An out-of-range value is accepted and clamped, not refused: set() returns true and the getter
// gives the limit. Volume stays within -80 to 10 dB and pitch within 0.1 to 4, so a pitch of 0
// becomes 0.1 and playback cannot stand still.
TEST(AudioClasses, PlayerIsMadeByNameWithClampedTunables) {
    engine::register_audio_classes();
    std::unique_ptr<engine::Object> made = engine::ClassDB::instance().create("AudioStreamPlayer");
    auto* p = dynamic_cast<engine::AudioStreamPlayer*>(made.get());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->set("volume_db", engine::Variant(25.0)));
    EXPECT_EQ(p->volume_db(), 10.0);
    EXPECT_TRUE(p->set("volume_db", engine::Variant(-200.0)));
    EXPECT_EQ(p->volume_db(), -80.0);
    EXPECT_TRUE(p->set("pitch_scale", engine::Variant(9.0)));
    EXPECT_EQ(p->pitch_scale(), 4.0);
    EXPECT_TRUE(p->set("pitch_scale", engine::Variant(0.0)));
    EXPECT_EQ(p->pitch_scale(), 0.1);
    EXPECT_TRUE(p->set("bus", engine::Variant(std::string("Musica"))));
    EXPECT_TRUE(p->set("loop", engine::Variant(true)));
    EXPECT_TRUE(p->loop());
    EXPECT_TRUE(p->has_property("stream"));
    EXPECT_TRUE(p->has_property("autoplay"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A scene file names the player class and its tunables; the stream loads once it enters and
// is shared through the cache, while each player keeps its own loop flag.
TEST(AudioClasses, ScenePlayersLoadTheirStreamWhenTheyEnter) {
    // Classes and resource loaders are registered before the scene is built and added: the first
    // lets the type name in the JSON become a player, the second lets its stream path load.
    engine::register_audio_classes();
    test::AudioWorld world("scene", false);
    engine::register_audio_resources(world.app->resources());
    const std::string root = world.app->resources().roots().front();
    std::filesystem::create_directories(root + "/Sonidos");
    test::write_bytes(root + "/Sonidos/tono.ogg", test::encode_ogg_tone({440.0, 0.5}));
    const nlohmann::json doc = nlohmann::json::parse(R"({
        "name": "Escena", "type": "Node", "children": [
          {"name": "Musica", "type": "AudioStreamPlayer",
           "props": {"stream": "Sonidos/tono.ogg", "autoplay": true, "loop": true,
                     "volume_db": -6.0, "bus": "Musica"}},
          {"name": "Clic", "type": "AudioStreamPlayer", "props": {"stream": "Sonidos/tono.ogg"}}
        ]})");
    auto scene = engine::instance_scene(world.app->resources(), doc, "escena.json");
    ASSERT_NE(scene, nullptr);
    auto& added = world.app->tree().root().add_child(std::move(scene));
    auto* music = added.get_node_as<engine::AudioStreamPlayer>("Musica");
    auto* click = added.get_node_as<engine::AudioStreamPlayer>("Clic");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(music->is_playing());
    EXPECT_FALSE(click->is_playing());
    // No such bus was added to the server. The player keeps the name it was given regardless.
    EXPECT_EQ(music->bus(), "Musica");
    EXPECT_EQ(music->volume_db(), -6.0);
    ASSERT_NE(music->stream(), nullptr);
    // Compares pointers, not contents: both players hold the same stream object.
    EXPECT_EQ(music->stream(), click->stream());
    click->play();
    // 0.8 s outlasts the 0.5 s tone, so the click has ended while the music, looping over the same
    // stream, is in its second pass.
    world.driver->run_for(0.8);
    EXPECT_TRUE(music->is_playing());
    EXPECT_FALSE(click->is_playing());
}

}  // namespace
}  // namespace engine

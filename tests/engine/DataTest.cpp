// Tunables by name, the INI settings files and the JSON scene files.
#include "Harness.h"

#include "engine/app/CoreClasses.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/SceneFile.h"
#include "engine/scene3d/Node3D.h"
#include "engine/storage/ConfigFile.h"
#include "engine/storage/Files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Node used to watch the property system. Its setter counts its calls and notes whether the node
// had a parent at the latest one, which tells whether a scene file's props are applied before or
// after attaching.
struct Tuned : engine::Node3D {
    double separacion = 2.5;
    int vueltas = 1;
    std::string etiqueta = "x";
    int setter_calls = 0;
    bool was_attached_at_set = false;
    void on_separacion() {
        ++setter_calls;
        was_attached_at_set = parent() != nullptr;
    }
    static void bind_class(engine::ClassInfo<Tuned>& info) {
        // Only separacion has a callback, so writes to vueltas and etiqueta by name leave
        // setter_calls unchanged.
        info.tunable("separacion", &Tuned::separacion, &Tuned::on_separacion)
            .tunable("vueltas", &Tuned::vueltas)
            .tunable("etiqueta", &Tuned::etiqueta);
    }
};

// The core classes go in first, since Tuned names Node3D as its base. PruebaAjustes is the type
// name that scene files use to get a Tuned.
struct Registered {
    Registered() {
        engine::register_core_classes();
        engine::register_class<Tuned, engine::Node3D>("PruebaAjustes");
    }
};
// The constructor runs during static initialisation, before main starts the tests, so the class
// names are already registered when they run.
const Registered registered;

}  // namespace

TEST(Tunables, ByNameWithTypesDefaultsAndSetters) {
    Tuned t;
    EXPECT_TRUE(t.has_property("separacion"));
    EXPECT_TRUE(t.has_property("position"));  // inherited from Node3D
    EXPECT_FALSE(t.has_property("nada"));
    EXPECT_TRUE(t.set("separacion", 4));  // an int goes into a real
    EXPECT_DOUBLE_EQ(t.separacion, 4.0);
    // Writing by name runs the callback once, in addition to storing the converted value.
    EXPECT_EQ(t.setter_calls, 1);
    EXPECT_FALSE(t.set("vueltas", "tres"));  // wrong type: nothing written
    EXPECT_EQ(t.vueltas, 1);
    EXPECT_FALSE(t.set("nada", 1));
    EXPECT_EQ(t.get("etiqueta").as_string(), "x");
    // The default belongs to the class record, so it is still 2.5 although this object now holds
    // 4.0.
    EXPECT_EQ(t.class_record()->default_value("separacion").as_real(), 2.5);
    EXPECT_TRUE(t.is_class("Node3D"));
}

TEST(ConfigFiles, ValuesRoundTripTyped) {
    engine::ConfigFile cfg;
    // The kind of value has to survive the text form: 7 must come back as an integer and not as a
    // real. The name below covers quotes inside a string and letters outside ASCII.
    cfg.set_value("progreso", "nivel", 7);
    cfg.set_value("progreso", "ratio", 0.25);
    cfg.set_value("progreso", "ganado", true);
    cfg.set_value("jugador", "nombre", "Ñandú \"rápido\"");
    engine::ConfigFile back;
    EXPECT_TRUE(back.parse(cfg.to_text()));
    EXPECT_EQ(back.get_value("progreso", "nivel").type(), engine::Variant::Type::Int);
    EXPECT_EQ(back.get_value("progreso", "nivel").as_int(), 7);
    EXPECT_DOUBLE_EQ(back.get_value("progreso", "ratio").as_real(), 0.25);
    EXPECT_TRUE(back.get_value("progreso", "ganado").as_bool());
    EXPECT_EQ(back.get_value("jugador", "nombre").as_string(), "Ñandú \"rápido\"");
    EXPECT_EQ(back.get_value("jugador", "falta", 3).as_int(), 3);
}

TEST(ConfigFiles, ParsingNeverEvaluatesAndSkipsBadLines) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A value has to be a literal, so a call such as system(...) is refused as a bad line. 1e999
    // is well formed but beyond a double, whose range ends near 1.8e308, and counts as bad too.
    const Case cases[] = {
        {"[a]\nk=1\n", true},
        {"[a]\nk=system(\"rm -rf /\")\n", false},
        {"[a]\nk=\"unterminated\n", false},
        {"[a\nk=1\n", false},
        {"; comment\n[a]\nk = -2.5e3\n", true},
        {"[a]\nk=1e999\n", false},
    };
    for (const Case& c : cases) {
        engine::ConfigFile cfg;
        EXPECT_EQ(cfg.parse(c.text), c.ok) << c.text;
        // A refused line must not leave its raw text behind as a string value, which matters for
        // the call and the unterminated string.
        EXPECT_FALSE(cfg.get_value("a", "k").type() == engine::Variant::Type::String &&
                     !c.ok)
            << c.text;
    }
}

// Keys without a header belong to the unnamed section. Written plainly after [jugador], such a key
// would read back as part of jugador, so the cases vary where the unnamed section comes.
TEST(ConfigFiles, EverySectionSurvivesASaveAndReloadTheUnnamedOneToo) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> keys;  // section, key, in order
    };
    const Case cases[] = {
        {"unnamed after a named one", {{"jugador", "nivel"}, {"", "suelto"}}},
        {"unnamed first", {{"", "suelto"}, {"jugador", "nivel"}}},
        {"unnamed between", {{"a", "x"}, {"", "y"}, {"b", "z"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ConfigFile cfg;
        std::int64_t n = 0;
        for (const auto& [section, key] : c.keys) {
            // The values count 1, 2, 3, so a key that ends up with another key's value is noticed.
            cfg.set_value(section, key, ++n);
        }
        // A section is filled and erased again: the reloaded list of sections must still equal the
        // one in memory.
        cfg.set_value("vacia", "k", 1);
        cfg.erase_section("vacia");
        engine::ConfigFile back;
        ASSERT_TRUE(back.parse(cfg.to_text()));
        EXPECT_EQ(back.sections(), cfg.sections());
        for (const auto& [section, key] : c.keys) {
            EXPECT_EQ(back.section_keys(section), cfg.section_keys(section)) << "[" << section << "]";
            EXPECT_EQ(back.get_value(section, key), cfg.get_value(section, key));
        }
    }
}

TEST(ConfigFiles, TypedReadsTakeTheDefaultAndTellAValueOfAnotherType) {
    engine::ConfigFile cfg;
    ASSERT_TRUE(cfg.parse("[v]\ngeneral=\"100\"\nmusica=40\nen_pantalla=\"false\"\nnivel=1.0\nbien=true\n"));
    struct Case {
        const char* key;
        // The type of fallback is the type asked for. wrong is raised for a stored value of
        // another type but not for a missing key: falta gives 7.5 and false.
        engine::Variant fallback, expected;
        bool wrong;
    };
    const Case cases[] = {
        {"general", 100.0, 100.0, true},   // text where a number belongs
        {"musica", 100.0, 40.0, false},    // an int serves for a real
        {"en_pantalla", false, false, true},
        {"nivel", std::int64_t(1), std::int64_t(1), true},  // a real is no int
        {"bien", false, true, false},
        {"falta", 7.5, 7.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        bool wrong = false;
        const engine::Variant v = cfg.get_typed("v", c.key, c.fallback, wrong);
        // musica is stored as the integer 40 but must come out as a real, so the type is compared
        // as well as the value.
        EXPECT_EQ(v.type(), c.expected.type());
        EXPECT_EQ(v, c.expected);
        EXPECT_EQ(wrong, c.wrong);
    }
}

TEST(ConfigFiles, LoadTellsMissingFromUnreadableAndSavesAtomically) {
    std::string dir = test::temp_dir("cfg");
    engine::ConfigFile cfg;
    EXPECT_EQ(cfg.load(dir + "/none.cfg"), engine::LoadResult::Missing);
    EXPECT_EQ(cfg.load(dir), engine::LoadResult::Unreadable);  // a folder is not a file
    cfg.set_value("s", "k", 1);
    ASSERT_TRUE(cfg.save(dir + "/a.cfg"));
    EXPECT_EQ(engine::list_dir(dir, false), (std::vector<std::string>{"a.cfg"}));  // no temp left
    engine::ConfigFile back;
    EXPECT_EQ(back.load(dir + "/a.cfg"), engine::LoadResult::Ok);
    EXPECT_EQ(back.get_value("s", "k").as_int(), 1);
    // The text stops inside a string. The load reports Corrupt, yet k=2 from the intact line
    // replaces the 1 this object held before.
    ASSERT_TRUE(engine::write_file_atomic(dir + "/b.cfg", "[s]\nk=2\nj=\"cut"));
    EXPECT_EQ(back.load(dir + "/b.cfg"), engine::LoadResult::Corrupt);
    EXPECT_EQ(back.get_value("s", "k").as_int(), 2);  // what parsed is kept
    // Root can read a file whatever its mode, so the check would prove nothing there.
    if (::geteuid() != 0) {
        ::chmod((dir + "/a.cfg").c_str(), 0);
        EXPECT_EQ(back.load(dir + "/a.cfg"), engine::LoadResult::Unreadable);
    }
}

namespace {

// Gives each test an application whose only asset root is a fresh folder. dir is declared before
// app because members are built in that order and the options for app read it.
struct SceneFiles : ::testing::Test {
    std::string dir = test::temp_dir("scenes");
    engine::Application app{[this] {
        auto o = test::options("scenes_app");
        o.asset_roots = {dir};
        return o;
    }()};

    // Creates the subfolders in name first. A failed ASSERT_TRUE here ends only this helper; the
    // test body goes on.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
        ASSERT_TRUE(engine::write_file_atomic(dir + "/" + name, text));
    }
};

}  // namespace

TEST_F(SceneFiles, PropsGoThroughSettersBeforeAttachAndIdsArePreOrder) {
    write("Modelo.json", R"({"name": "Modelo", "type": "Node3D", "children": [
        {"name": "Esqueleto", "type": "Node3D"}]})");
    // Pista places Modelo as an instance: type replaces the class of the instance's root, and the
    // parent key hangs Jinete under Esqueleto, a node that comes from Modelo.
    write("Pista.json", R"({"name": "Pista", "type": "Node3D", "children": [
        {"name": "T", "type": "PruebaAjustes", "props": {"separacion": 3.5, "vueltas": 2,
          "transform": {"origin": [1, 2, 3], "rotation_deg": [0, 90, 0]}}},
        {"name": "Caballo", "instance": "Modelo", "type": "PruebaAjustes", "children": [
          {"name": "Jinete", "type": "Node3D", "parent": "Esqueleto"}]}]})");
    std::unique_ptr<engine::Node> root = app.resources().instance("Pista");
    ASSERT_NE(root, nullptr);
    auto* t = root->get_node_as<Tuned>("T");
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->separacion, 3.5);
    EXPECT_EQ(t->vueltas, 2);
    EXPECT_FALSE(t->was_attached_at_set);
    EXPECT_NEAR(t->position().y, 2.0f, 1e-6);
    // A turn of 90 degrees about Y takes -Z to -X, so the expected x is -1.
    EXPECT_NEAR(t->global_transform().xform_dir({0, 0, -1}).x, -1.0f, 1e-5);
    // Pre-order means that a parent receives its id before its children.
    EXPECT_GT(t->id(), root->id());
    auto* horse = root->get_node_as<Tuned>("Caballo");
    ASSERT_NE(horse, nullptr);  // the instance's root took the class given
    EXPECT_EQ(horse->scene_file_path(), "Modelo");
    EXPECT_NE(root->get_node_or_null("Caballo/Esqueleto/Jinete"), nullptr);
    EXPECT_EQ(root->scene_file_path(), "Pista");
}

TEST_F(SceneFiles, ErrorsNameTheNodeAndTheRestStillLoads) {
    write("Roto.json", R"({"name": "R", "type": "Node3D", "children": [
        {"name": "Malo", "type": "NoExiste"},
        {"name": "T", "type": "PruebaAjustes", "props": {"vueltas": "dos", "nada": 1,
          "separacion": 9}},
        {"name": "Falta", "instance": "NoHay"}]})");
    write("Corrupto.json", "{ not json");
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so it is removed right after loading,
    // before a failing ASSERT can leave the test and destroy lines.
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    std::unique_ptr<engine::Node> root = app.resources().instance("Roto");
    std::unique_ptr<engine::Node> none = app.resources().instance("Corrupto");
    engine::set_log_sink({});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(root->get_node_or_null("Malo"), nullptr);  // a stand-in keeps paths working
    // The valid prop is applied although two others on the same node were refused.
    EXPECT_DOUBLE_EQ(root->get_node_as<Tuned>("T")->separacion, 9.0);
    auto mentions = [&](const std::string& text) {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(mentions("\"Malo\""));
    EXPECT_TRUE(mentions("\"vueltas\""));
    EXPECT_TRUE(mentions("\"nada\""));
    EXPECT_TRUE(mentions("Corrupto.json"));
}

TEST_F(SceneFiles, HostileFilesNeverAbortAndNameTheFileAndNode) {
    // Builds well-formed JSON, each opening matched by a closing, nested 20,000 children deep. The
    // scene must still load, with a log line about the depth, rather than exhaust the stack.
    std::string deep = R"({"name": "Hondo", "type": "Node3D", "children": [)";
    std::string closing = "]}";
    for (int i = 0; i < 20000; ++i) {
        deep += R"({"name": "N", "children": [)";
        closing += "]}";
    }
    write("Hondo.json", deep + closing);
    // 1e400 fits no double, so the whole file is refused and the root is null. 1e300 in the next
    // file is a valid double but far past the float range of about 3.4e38; that scene loads and
    // the log names node G.
    write("Enorme.json", R"({"name": "E", "type": "Node3D", "props": {"transform": {"origin": [1e400, 0, 0]}}})");
    write("Grande.json", R"({"name": "G", "type": "Node3D", "props": {"transform": {"origin": [1e300, 0, 0]}}})");
    write("Tipos.json", R"({"name": "T", "type": "Node3D", "children": [
        {"name": 7, "type": "Node3D"}, {"name": "SinTipo", "type": ["Node3D"]}, {"name": "Hijos", "children": 3}]})");
    // One cycle is direct, Yo inside Yo; the other goes Ida, Vuelta, Ida. Following either would
    // never end, so the loader has to notice the repeat and still return the outer scene.
    write("Yo.json", R"({"name": "Yo", "type": "Node3D", "children": [{"name": "Otra", "instance": "Yo"}]})");
    write("Ida.json", R"({"name": "Ida", "type": "Node3D", "children": [{"name": "V", "instance": "Vuelta"}]})");
    write("Vuelta.json", R"({"name": "Vuelta", "type": "Node3D", "children": [{"name": "I", "instance": "Ida"}]})");
    const struct {
        const char* scene;
        bool loads;
        const char* mentioned;
    } cases[] = {
        {"Hondo", true, "nested deeper than"},
        {"Enorme", false, "Enorme.json"},
        {"Grande", true, "\"G\""},
        {"Tipos", true, "\"type\" is not a text"},
        {"Yo", true, "instances itself"},
        {"Ida", true, "instances itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> lines;
        engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
        std::unique_ptr<engine::Node> root = app.resources().instance(c.scene);
        engine::set_log_sink({});
        EXPECT_EQ(root != nullptr, c.loads);
        bool mentioned = false;
        for (const auto& l : lines) {
            // Both texts must be in the same line: a message that does not name its file does not
            // count.
            mentioned = mentioned || (l.find(c.mentioned) != std::string::npos &&
                                      l.find(std::string(c.scene) + ".json") != std::string::npos);
        }
        EXPECT_TRUE(mentioned) << (lines.empty() ? "no line" : lines.back());
    }
}

TEST_F(SceneFiles, PathsResolveExtensionsAliasesAndStayInsideTheRoots) {
    write("Sonidos/cascos.ogg", "x");
    write("fuentes/DejaVuSans-Bold.ttf", "x");
    // This file really exists, one level above the asset root, so the false expected from exists
    // is due to its location.
    write("../fuera.json", "{}");
    // The aliased path has no file of its own under the root, so exists has to follow the alias to
    // the other font.
    app.resources().add_alias("Oswald.ttf/static/Oswald-Bold.ttf", "fuentes/DejaVuSans-Bold.ttf");
    // Nothing is imported in this test, so the importer can return null.
    app.resources().add_importer(".ogg", [](const std::string&) { return nullptr; });
    EXPECT_TRUE(app.resources().exists("Sonidos/cascos"));
    EXPECT_TRUE(app.resources().exists("res://Sonidos/cascos.ogg"));
    EXPECT_TRUE(app.resources().exists("Oswald.ttf/static/Oswald-Bold.ttf"));
    EXPECT_FALSE(app.resources().exists("../fuera.json"));
    EXPECT_EQ(app.resources().list_files("Sonidos"), (std::vector<std::string>{"cascos.ogg"}));
}

// The command line of zorventa as a plain function, and when the window refuses to run unseen.
#include "OpcionesPrograma.h"

#include "engine/app/Window.h"

#include <gtest/gtest.h>

namespace {

using zrv::leer_opciones;

// Each row is parsed alone by a plain function call, so no window, scene or app is needed to check
// the command line.
TEST(OpcionesPrograma, ReadsWhatItKnowsAndRefusesTheRestWithAReason) {
    struct Caso {
        const char* what;
        std::vector<std::string> args;
        bool valido;
        // -1 is the count when --frames is absent, which keeps it apart from an explicit 0;
        // rejected rows hold a 0 that is not compared.
        long cuadros;
        const char* error;  // part of the reason
    };
    const Caso casos[] = {
        {"nothing: the race in a window until it closes", {}, true, -1, ""},
        {"headless for 10 frames", {"--headless", "--frames", "10"}, true, 10, ""},
        {"zero frames", {"--frames", "0"}, true, 0, ""},
        {"a word", {"--frames", "diez"}, false, 0, "whole number"},
        {"negative", {"--frames", "-5"}, false, 0, "whole number"},
        {"a number with a tail", {"--frames", "12x"}, false, 0, "whole number"},
        {"too large", {"--frames", "99999999999999999999999"}, false, 0, "whole number"},
        {"a missing value", {"--headless", "--frames"}, false, 0, "needs a value"},
        {"an empty scene", {"--scene", ""}, false, 0, "scene path"},
        {"an unknown option", {"--fullscreen"}, false, 0, "unknown option '--fullscreen'"},
        {"a picture cannot be drawn headless", {"--headless", "--overview", "a.png"}, false, 0,
         "cannot run --headless"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        const zrv::LecturaOpciones l = leer_opciones(c.args);
        // Must stay an ASSERT: the branch below dereferences the optional, or expects it empty,
        // according to c.valido. A mismatch ends the whole test, so later rows do not run.
        ASSERT_EQ(l.opciones.has_value(), c.valido) << l.error;
        if (c.valido) {
            EXPECT_EQ(l.opciones->cuadros, c.cuadros);
        } else {
            // Matches a fragment, so the rest of the message may be reworded; an empty fragment
            // would match any message, so a rejected row needs a real one.
            EXPECT_NE(l.error.find(c.error), std::string::npos) << l.error;
        }
    }
    // The --overview refused beside --headless in the table is accepted here without it.
    const zrv::LecturaOpciones todo =
        leer_opciones({"--scene", "Pruebas/Chica", "--overview", "vista.png", "-h"});
    ASSERT_TRUE(todo.opciones);
    EXPECT_EQ(todo.opciones->escena, "Pruebas/Chica");
    EXPECT_EQ(todo.opciones->vista_general, "vista.png");
    EXPECT_TRUE(todo.opciones->ayuda);
    EXPECT_FALSE(todo.opciones->sin_ventana);
}

TEST(OpcionesPrograma, OnlyADriverThatShowsNothingPickedUnaskedMeansNoDisplay) {
    // A null asked means unset and a null picked means no driver at all; an empty asked counts as
    // unset too. With "offscreen" picked, asked "" gives true but asked "offscreen" gives false.
    struct Caso {
        const char* asked;
        const char* picked;
        bool no_display;
    };
    const Caso casos[] = {
        {nullptr, "x11", false},       {"", "wayland", false},    {nullptr, "offscreen", true},
        {"", "offscreen", true},       {nullptr, "dummy", true},  {nullptr, nullptr, true},
        {"offscreen", "offscreen", false},  // asked for by name: tests and benchmarks
    };
    for (const Caso& c : casos) {
        // Null pointers are replaced before they reach std::string, which cannot be built from
        // one.
        SCOPED_TRACE(std::string(c.asked ? c.asked : "(unset)") + " / " + (c.picked ? c.picked : "(none)"));
        EXPECT_EQ(engine::is_no_display_fallback(c.asked, c.picked), c.no_display);
    }
}

}  // namespace

/*
 * Turns the argument list into options or a reason for refusal, without printing or exiting.
 * Arguments are read left to right, and the first bad one ends the reading with no options
 * returned. A repeated option overwrites the earlier value, and --help only sets its flag, so a
 * bad argument after it is still refused.
 */
#include "OpcionesPrograma.h"

#include <charconv>

namespace zrv {

const char* const USO_PROGRAMA =
    "usage: zorventa [--headless] [--frames N] [--scene PATH] [--overview FILE]\n"
    "  --headless       run without a window, sound or picture (600 frames unless --frames)\n"
    "  --frames N       stop after N frames (N a whole number, 0 or more)\n"
    "  --scene PATH     load another scene than PistaDeCarrera\n"
    "  --overview FILE  frame the whole scene from above and write it to FILE as PNG, then stop\n"
    "  --help, -h       show this text\n";

LecturaOpciones leer_opciones(const std::vector<std::string>& argumentos) {
    OpcionesPrograma o;
    auto rechazo = [](std::string por_que) { return LecturaOpciones{std::nullopt, std::move(por_que)}; };
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        const std::string& a = argumentos[i];
        const bool con_valor = a == "--frames" || a == "--scene" || a == "--overview";
        // Checked before the branches below, which step i onto the value with ++i and rely on it
        // being there.
        if (con_valor && i + 1 >= argumentos.size()) {
            return rechazo(a + " needs a value");
        }
        if (a == "--help" || a == "-h") {
            o.ayuda = true;
        } else if (a == "--headless") {
            o.sin_ventana = true;
        } else if (a == "--frames") {
            const std::string& v = argumentos[++i];
            long n = -1;
            const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // from_chars stops at the first character it cannot use, so '12x' parses as 12 but
            // leaves fin short of the end. Empty text and numbers too large for long come back in
            // ec.
            if (ec != std::errc() || fin != v.data() + v.size() || n < 0) {
                return rechazo("--frames needs a whole number of frames, 0 or more, not '" + v + "'");
            }
            o.cuadros = n;
        } else if (a == "--scene") {
            o.escena = argumentos[++i];
            if (o.escena.empty()) {
                return rechazo("--scene needs a scene path");
            }
        } else if (a == "--overview") {
            o.vista_general = argumentos[++i];
            if (o.vista_general.empty()) {
                return rechazo("--overview needs a file name");
            }
        } else {
            return rechazo("unknown option '" + a + "'");
        }
    }
    // Tested after the loop so the two options clash in either order.
    if (o.sin_ventana && !o.vista_general.empty()) {
        return rechazo("--overview draws a picture, so it cannot run --headless");
    }
    return {o, {}};
}

}  // namespace zrv

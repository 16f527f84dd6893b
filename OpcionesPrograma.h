// The command line of zorventa, read by a plain function so it can be tested without starting
// the game. Anything it refuses is reported with the reason and the usage, and nothing runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zrv {

struct OpcionesPrograma {
    bool ayuda = false;        // --help, -h
    bool sin_ventana = false;  // --headless
    long cuadros = -1;         // --frames N; -1: until the window closes (600 without a window)
    std::string escena = "PistaDeCarrera";  // --scene PATH
    std::string vista_general;              // --overview FILE: a PNG of the scene from above
};

struct LecturaOpciones {
    std::optional<OpcionesPrograma> opciones;  // none when the line was refused
    std::string error;                         // why, then
};

// `argumentos` without the program's name.
LecturaOpciones leer_opciones(const std::vector<std::string>& argumentos);

extern const char* const USO_PROGRAMA;

}  // namespace zrv

// A run-once editor tool: puts the texture files into the horse, rider and older models'
// material files (albedo, normal map or emission) from one fixed table and saves them. It runs
// by itself when it becomes ready in the level editor, and can be run from code with ejecutar().
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"

#include <string>

namespace engine {
class ResourceLoader;
}

namespace zrv {

struct FilaTextura {
    const char* material;
    const char* ranura;  // "albedo", "normal", "emision"
    const char* textura;
};
extern const FilaTextura FILAS_TEXTURAS[14];

struct ResultadoTexturas {
    int aplicadas = 0;
    int guardados = 0;
};

// Applies the table through the loader's files and saves each changed material once.
ResultadoTexturas asignar_texturas(engine::ResourceLoader& recursos);

class AsignarTexturas : public engine::Node {
public:
    explicit AsignarTexturas(std::string name = "AsignarTexturas") : Node(std::move(name)) {}
    static void bind_class(engine::ClassInfo<AsignarTexturas>&) {}
    ResultadoTexturas ejecutar();

protected:
    void _ready() override;
};

}  // namespace zrv

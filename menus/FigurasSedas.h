// The small flat figures of the silks panel: riders (jacket and sleeves filled by the preview
// shader, optionally a cap), caps and horses. Built once with the panel; a refresh only sets
// material parameters and polygon colours.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/CanvasMaterial.h"
#include "engine/ui/Control.h"
#include "engine/ui/Line2D.h"
#include "engine/ui/Polygon2D.h"

#include <memory>
#include <string>
#include <vector>

namespace zrv {

// The pattern value (0 ground, 1 pattern) of the preview shader at (u, v), v growing upward;
// the CPU twin of CODIGO_VISTA.
double patron_vista(int diseno, bool manga, double u, double v, double cantidad);

// "rrggbb/rrggbb" -> the two colours (the first twice without "/"); false when unreadable.
bool par_de_muestra(const std::string& texto, engine::Color& c1, engine::Color& c2);

struct FiguraJinete {
    std::string tipo;  // "vista", "dibujo", "plana", "manga" or "gorra"
    int indice = 0;
    std::shared_ptr<engine::ui::CanvasMaterial> cuerpo;
    std::shared_ptr<engine::ui::CanvasMaterial> mangas[2];
    std::vector<engine::Ref<engine::ui::Polygon2D>> gorra;  // crown, peak
    std::vector<engine::Ref<engine::ui::Polygon2D>> piezas;  // every filled piece
    std::vector<engine::Ref<engine::ui::Line2D>> lineas;
};

struct FiguraCaballo {
    std::string tipo;  // "raza", "pelaje" or "grande"
    int indice = 0;
    engine::Ref<engine::ui::Polygon2D> forma;
};

// The colours and designs a refresh paints with.
struct EstadoFiguras {
    engine::Color color_principal, color_diseno, color_gorra;
    int chaquetilla = 0;
    int mangas = 0;
    bool mangas_del_color_principal = true;
    double cantidad = 5.0;
    bool muestras_multicolor = true;
    std::vector<std::string> colores_de_muestra;
    engine::Color color_caballo{1, 1, 1, 1};
    std::vector<engine::Color> colores_pelaje;
};

class FigurasSedas {
public:
    static const char* const CODIGO_VISTA;
    static const std::vector<engine::Vector2> CUERPO, MANGA_I, MANGA_D, UV_MANGA, CUELLO, CASQUETE, VISERA,
        CABALLO;

    double grosor_linea = 1.5;
    engine::Color color_dorado = engine::Color::hex("c4a159");

    std::unique_ptr<engine::ui::Control> figura_jinete(engine::Vector2 caja, bool con_gorra, const std::string& tipo,
                                                       int indice);
    std::unique_ptr<engine::ui::Control> figura_gorra(engine::Vector2 caja);
    std::unique_ptr<engine::ui::Control> figura_caballo(engine::Vector2 caja, const std::string& tipo, int indice,
                                                        const std::string& raza = {});
    // Paints the last rider figure built flat and stops refreshing it (the button figure).
    void pintar_plana_ultima(const engine::Color& relleno, const engine::Color& contorno);
    void refrescar(const EstadoFiguras& e);

    const std::vector<FiguraJinete>& figuras() const { return _figuras; }
    const std::vector<FiguraCaballo>& caballos() const { return _caballos_fig; }

private:
    std::shared_ptr<engine::ui::CanvasMaterial> material(bool manga);
    void pieza(engine::Node& padre, FiguraJinete& f, const std::vector<engine::Vector2>& puntos,
               const std::vector<engine::Vector2>& uv, std::shared_ptr<engine::ui::CanvasMaterial> mat, float escala);
    void gorra(engine::Node& padre, FiguraJinete& f, float escala);
    void linea(engine::Node& padre, FiguraJinete* f, const std::vector<engine::Vector2>& puntos, bool cerrada,
               float escala);

    std::vector<FiguraJinete> _figuras;
    std::vector<FiguraCaballo> _caballos_fig;
    std::shared_ptr<engine::ui::CanvasMaterial> _base;  // one compiled program for every piece
    std::shared_ptr<engine::Image> _blanco;
};

}  // namespace zrv

// Picture hoardings on legs along the outside of both bends of the turf oval, turned toward
// the oncoming horses, with coconut palms between and behind them. The bend leading into the
// finish straight is dressed wine red and gold and opens with its entry picture.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/core/Random.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/CSGBox3D.h"

#include <utility>

namespace zrv {

// The frond picture: a midrib and slanted leaflets on both sides, thinner toward the edges.
std::shared_ptr<engine::Image> imagen_hoja();

// The bends of an oval curve whose straights run along its x axis, as [start, end] distances
// (an end past L for the bend across the lap's start).
std::vector<std::pair<double, double>> curvas_de(const engine::Curve3D& curva);

class VallasCurvas final : public ConstructorEscenografia {
public:
    std::string trackpath_path = "../TrackPath";
    std::string barandas_path = "../Barandas";
    std::string meta_path = "../TrackPath/Meta_LLegada";
    bool poner_en_ultima_curva = true;
    bool poner_en_primera_curva = true;
    double distancia_desde_baranda = 22.0;
    double separacion_vallas = 150.0;
    double empezar_antes_de_curva = 0.0;
    double terminar_despues_de_curva = 0.0;
    double giro_hacia_caballos = 20.0;
    double altura_suelo = -0.3;
    std::string respetar_cajas = "Tribuna,Caballerizas,Paddock_de_Paseo";
    double margen_cajas = 6.0;
    double ancho_valla = 48.0;
    double alto_valla = 12.0;
    double altura_patas = 6.0;
    double grosor_marco = 1.4;
    bool imagen_sin_sombra = true;
    std::string imagen_entrada_ultima_curva = "Vallas/Valla_02.png";
    std::string imagen_valla_1 = "Vallas/Valla_01.png";
    std::string imagen_valla_2 = "Vallas/Valla_03.png";
    std::string imagen_valla_3 = "Vallas/Valla_05.png";
    std::string imagen_valla_4 = "Vallas/Valla_06.png";
    std::string imagen_valla_5 = "Vallas/Valla_04.png";
    std::string imagen_valla_6 = "Vallas/Valla_07.png";
    std::string imagen_valla_7 = "Vallas/Valla_08.png";
    std::string imagen_valla_8 = "Vallas/Valla_09.png";
    std::string color_marco_ultima = "6b1020";
    std::string color_borde_ultima = "d4af37";
    std::string color_marco_primera = "133caa";
    std::string color_borde_primera = "f2f2f2";
    std::string color_patas = "8a8a8a";
    bool patas_color_de_curva = true;
    bool poner_cocoteros = true;
    int cocoteros_entre_vallas = 2;
    bool fila_detras = true;
    double distancia_fila_detras = 22.0;
    double alto_cocotero = 30.0;
    int hojas_por_cocotero = 10;
    std::string color_tronco = "8d6e4f";
    std::string color_hoja = "2e7d32";
    std::string color_coco = "6b4a2b";
    int semilla = 5;
    bool proyectar_sombra = false;

    static void bind_class(engine::ClassInfo<VallasCurvas>& clase);

    explicit VallasCurvas(std::string name = "VallasCurvas") : ConstructorEscenografia(std::move(name)) {}

    void _reconstruir() override;
    std::string _calcular_firma() const override;

    std::vector<engine::CSGBox3D*> _cajas_a_respetar() const;
    bool _choca_con_caja(const engine::Vector3& p, const std::vector<engine::CSGBox3D*>& cajas,
                         double radio) const;

protected:
    void _ready() override { empezar_sondeo(); }
    void _process(double delta) override { sondear(delta); }

private:
    struct Punto {
        engine::Vector3 p, tangente, lateral;
    };
    Punto _punto(const OvaloGlobal& ovalo, double o, double lateral) const;
    void _vestir_curva(const OvaloGlobal& ovalo, double inicio, double fin, int i, bool ultima,
                       double linea, const std::vector<engine::CSGBox3D*>& cajas);
    void _valla(MapaClaves& mapa, const engine::Vector3& B, const engine::Vector3& N, bool ultima,
                const std::string& imagen);
    void _cocotero(MapaClaves& mapa, const engine::Vector3& B, double h, engine::Random& azar);
    std::shared_ptr<engine::Texture> _cargar_textura(const std::string& ruta) const;

    int _n_img = 0;
    std::vector<std::pair<std::string, std::shared_ptr<engine::Texture>>> _imagenes;
    std::shared_ptr<engine::Texture> _entrada;
    std::shared_ptr<engine::Texture> _textura_hoja;
};

}  // namespace zrv

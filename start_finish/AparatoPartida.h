// The starting gate `Gate` under the start-line follower `TrackPath/Aparato_Partida`. It builds
// its own geometry from tunables (a green stall gate on wheels, or the old row of boxes), holds
// every router where the track path put it, counts "3", "2", "1" once the tree runs, releases
// the routers with "¡A CORRER!", swings the front doors open and hides itself once the leader
// is away. The director squares it before the first update (GateraCuadrable); the starter, the
// start sounds and the music read `_largaron` and `_conteo_restante`. This class is the full
// variant; AparatoPartidaReducida differs only in the hiding rule, the banner height, linear
// vertex colours and having no stall-1 hooks.
#pragma once

#include "director/GateraCuadrable.h"
#include "start_finish/ConteoLargada.h"
#include "start_finish/DisenoGatera.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/Node3D.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Material;
class MultiMesh;
class Path3D;
class PathFollow3D;
class Texture;
namespace ui {
class CanvasLayer;
class Label;
}  // namespace ui
}  // namespace engine

namespace zrv {

class AparatoPartida : public engine::Node3D, public GateraCuadrable {
public:
    // ---- Countdown (never rebuilds) -----------------------------------------------------------
    bool hacer_conteo_de_largada = true;
    int segundos_de_conteo = 3;  // s
    std::string texto_de_largada = "¡A CORRER!";
    double duracion_texto_largada = 1.2;  // s; 0 or less: no start text
    int tamano_conteo = 170;              // px
    int grosor_contorno_conteo = 6;       // px
    engine::Color color_contorno_conteo{0.0f, 0.0f, 0.0f, 1.0f};
    double escala_conteo = 6.0;
    engine::Color color_conteo{1.0f, 0.9f, 0.35f, 1.0f};
    bool ocultar_despues_de_largar = true;
    double distancia_para_ocultar = 30.0;  // m
    double angulo_apertura = 95.0;         // degrees
    double segundos_apertura = 0.35;       // s
    bool mostrar_diagnostico = true;

    // ---- Shared build tunables (each write by name rebuilds once) ----------------------------
    int cantidad_casillas = 10;
    double ancho_casilla = 3.0;   // m
    double largo_casilla = 6.0;   // m
    double corrimiento_lateral = 0.0;
    double corrimiento_adelante = 0.0;
    double altura_sobre_el_piso = 0.0;
    bool sin_sombreado = true;
    bool numerar_al_reves = false;

    // ---- Stall model (watched by the build signature in the editor) --------------------------
    bool aparato_nuevo = true;
    double alto_estructura = 12.0;
    double alto_puertas = 7.6;
    double altura_puertas_del_piso = 0.6;
    double proporcion_rejilla = 0.5;
    double tamano_placa = 2.4;
    double altura_placas = 10.3;
    double ancho_cartel = 0.82;
    bool mostrar_cartel = true;
    bool mostrar_ruedas = true;
    double radio_ruedas = 1.6;
    std::string color_estructura_nueva = "0b7a4b";
    std::string color_tabiques = "086339";
    std::string color_faja = "096b41";
    std::string color_panel_puerta = "0e8f58";
    std::string color_rejilla = "eef1f5";
    std::string color_ruedas = "141414";
    std::string color_fondo_cartel = "0b7a4b";
    std::string color_letras_cartel = "ffffff";
    std::vector<std::string> colores_placas = COLORES_PLACAS;
    std::vector<std::string> colores_numeros = COLORES_NUMEROS;
    std::string ruta_cartel_forma = "Aparato_Cartel_Forma.png";
    std::string ruta_cartel_texto = "Aparato_Cartel_Texto.png";
    std::string ruta_numeros = "Aparato_Numeros.png";
    std::string ruta_puerta = "Aparato_Puerta.png";
    bool numero_1_junto_a_tu_caballo = true;

    // ---- Old box model (each write by name rebuilds once) ------------------------------------
    double alto_casilla = 4.0;
    double grosor_divisor = 0.25;
    double grosor_puerta = 0.18;
    double alto_techo = 0.35;
    bool puertas_traseras = true;
    bool puertas_delanteras = true;
    double proporcion_alto_puerta = 0.75;
    bool mostrar_numeros = true;
    bool numeros_en_ambas_caras = true;
    bool voltear_numeros = false;
    bool numeros_del_otro_lado = false;
    double alto_numero = 1.0;
    double grosor_trazo = 0.12;
    double separacion_digitos = 0.9;
    double alto_cartel = 0.6;
    engine::Color color_estructura{0.93f, 0.93f, 0.93f, 1.0f};
    engine::Color color_puerta{0.48f, 0.08f, 0.17f, 1.0f};
    engine::Color color_techo{0.85f, 0.85f, 0.85f, 1.0f};
    engine::Color color_numero{0.1f, 0.1f, 0.1f, 1.0f};
    engine::Color color_cartel{0.95f, 0.95f, 0.95f, 1.0f};

    // ---- Stall-1 hooks (full variant; the director writes them by name) ----------------------
    std::optional<bool> _uno_en_menos_x;  // none: undecided
    bool _numeracion_revisada = false;
    bool _uno_actual = true;  // side of stall 1 in the present stall-model build

    static void bind_class(engine::ClassInfo<AparatoPartida>& clase);
    // Every tunable and read-only state by name; the stall-1 hooks only with `ganchos`.
    template <class T>
    static void registrar_tunables(engine::ClassInfo<T>& clase, bool ganchos);

    AparatoPartida() : AparatoPartida(VarianteGatera::Completa) {}

    // ---- What the rest of the game reads ----------------------------------------------------
    bool largaron() const { return _conteo._largaron; }
    double conteo_restante() const { return _conteo._conteo_restante; }
    bool ya_se_oculto() const { return _ya_se_oculto; }
    VarianteGatera variante() const { return _variante; }
    const ConteoLargada& conteo() const { return _conteo; }
    // The countdown label (null in the editor or before ready).
    engine::ui::Label* etiqueta_conteo() const;
    // The door leaves' instances (null without the door image or with the old model).
    engine::MultiMesh* puertas() const;
    const std::vector<HojaPuerta>& hojas_delanteras() const { return _hojas_delanteras; }
    size_t cantidad_retenidos() const { return _retenidos.size(); }

    // ---- Commands ---------------------------------------------------------------------------
    void _reconstruir() override;
    void _pedir_reconstruccion();  // coalesced: one rebuild at the end of the frame
    ParametrosGatera parametros() const;

protected:
    explicit AparatoPartida(VarianteGatera variante);

    void _ready() override;
    void _process(double delta) override;

private:
    void _crear_pantalla_conteo();
    void _retener();
    void _largar_enrutadores();
    void _aplicar_etiqueta();
    void _aplicar_puertas();
    void _revisar_numeracion();
    void _paso_ocultar();
    void _vigilar_firma();
    std::string _firma() const;
    engine::Path3D* _pista() const;

    void _construir_nuevo(engine::Node3D& estructura);
    void _construir_viejo(engine::Node3D& estructura);
    std::shared_ptr<engine::Texture> _cargar_imagen(const std::string& ruta) const;
    std::shared_ptr<engine::Material> _material_vertices(std::shared_ptr<engine::Texture> t) const;
    void _log(const std::string& texto) const;

    VarianteGatera _variante;
    ConteoLargada _conteo;
    std::vector<engine::Ref<engine::Node>> _retenidos;
    bool _ya_se_oculto = false;
    bool _reconstruccion_pendiente = false;
    std::string _firma_nueva;
    engine::Ref<engine::ui::CanvasLayer> _capa_conteo;
    engine::Ref<engine::ui::Label> _etiqueta;
    std::shared_ptr<engine::MultiMesh> _multimesh_puertas;
    std::vector<HojaPuerta> _hojas_delanteras;
    double _angulo_aplicado = 0.0;  // rad, last angle written into the front leaves
};

}  // namespace zrv

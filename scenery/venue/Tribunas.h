// The grandstands: every "Tribuna" box becomes a stand facing the track (terraces, glazed
// boxes, roof, clock tower, masts with waving flags) filled with a crowd of camera-facing cards
// that a shader animates from the wave around the horses and the excitement near the finish.
#pragma once

#include "scenery/venue/ColoresCasa.h"
#include "scenery/venue/VestidorCajas.h"

#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/Texture.h"

#include <optional>

namespace zrv {

// Derived layout of one stand, in its frame (x across, -z toward the track).
struct DisenoTribuna {
    float mx = 0, z_frente = 0, z0 = 0, zg = 0, zp = 0;
    int n = 1;
    float huella = 0, y_gradas = 0;
    int secciones = 1;
    float ancho_seccion = 0;
    int pisos = 0;
    float y_techo = 0, zf = 0, y_tope = 0, y_franja = 0;
};

// The whole number nearest to x, halves going up.
int redondear(double x);

// The base class drives this one: on each rebuild it calls _materiales, then antes_de_vestir, then
// regla_marco and _construir for one box after another. The boxes are siblings of this node, found
// by name prefix, so the stands have to share its parent.
class Tribunas final : public VestidorCajas {
public:
    // Terraces
    double explanada = 60.0;
    // Colours are six hex digits with no leading sign, and the lists further down separate them
    // with commas and no spaces.
    std::string color_explanada = "a8a296";
    double alto_podio = 3.0;
    int escalones = 18;
    double alto_grada = 1.0;
    // With the defaults, 72 of depth over 18 steps leaves 4 for a step, twice fondo_asiento.
    // Changing one of these values alone shifts that balance.
    double fondo_gradas = 72.0;
    double alto_asiento = 0.8;
    double fondo_asiento = 2.0;
    double ancho_seccion = 40.0;
    double ancho_pasillo = 3.0;
    // Boxes
    int pisos_de_palcos = 2;
    double alto_de_palco = 26.0;
    double fondo_de_palco = 100.0;
    double ancho_palco = 16.0;
    double alto_antepecho = 3.0;
    double grosor_muro = 0.8;
    // Roof
    double vuelo_techo = 66.0;
    double grueso_techo = 3.0;
    double franja_del_techo = 7.0;
    // Cornice
    bool poner_cornisa = true;
    double separacion_remates = 30.0;
    double radio_remate = 1.2;
    // Columns
    bool poner_columnas = true;
    double separacion_columnas = 20.0;
    double radio_columna = 1.8;
    // Tower
    bool poner_torre = true;
    bool torre_al_centro = true;
    std::string torre_solo_en;
    double ancho_torre = 40.0;
    double adelanto_torre = 3.0;
    double alto_torre = 36.0;
    double radio_reloj = 11.0;
    double alto_tambor = 7.0;
    double alto_aguja = 12.0;
    // Masts
    bool poner_mastiles = true;
    int cantidad_mastiles = 9;
    double alto_mastil = 28.0;
    double grosor_mastil = 0.6;
    double ancho_bandera = 14.0, alto_bandera = 9.0;
    // Flags are grouped into one mesh per colour, so a longer list means more meshes and
    // materials, not just more variety.
    std::string colores_banderas = "5a0f1e,d4af37,5b4bc4,ffffff";
    bool ondear_banderas = true;
    double fuerza_viento = 1.2;
    double velocidad_viento = 3.0;
    // Surfaces
    bool unir_en_una_pieza = true;
    // Colours
    std::string color_concreto = "e6e0d2";
    std::string color_fachada = "f5efe2";
    std::string color_columnas = casa::marfil;
    std::string color_asientos = "a9a9a9";
    std::string color_vidrio = "8ec9e8";
    double opacidad_vidrio = 0.45;
    std::string color_techo = casa::vino_oscuro;
    std::string color_frente_techo = casa::vino_oscuro;
    std::string color_bajo_techo = "f5efe2";
    std::string color_franja = casa::azul_violeta;
    std::string color_torre = casa::vino_oscuro;
    std::string color_dorado = casa::oro;
    double metal_dorado = 0.4;
    double aspereza_dorado = 0.35;
    std::string color_cupula = casa::oro;
    std::string color_reloj = casa::marfil;
    std::string color_manecillas = "1a1a1a";
    std::string color_mastil = "f2f2f2";
    // Crowd
    bool poner_publico = true;
    std::string publico_solo_en;
    double ocupacion = 0.9;
    double separacion_personas = 3.4;
    double tamano_personas = 5.0;
    double radio_emocion = 90.0;
    double metros_fiebre = 250.0;
    double inquietud = 0.12;
    bool poner_flashes = true;
    double brillo_publico = 0.95;
    double inclinar_publico = 0.5;
    int semilla_publico = 7;
    bool celebrar_en_editor = false;
    std::string nombre_pista = "TrackPath";
    std::string ruta_lamina = "Publico_Tribunas.png";
    int personas_en_lamina = 8;
    int poses_en_lamina = 4;
    bool cambiar_color_ropa = true;
    double porcentaje_ropa_cambiada = 1.0;
    // Repeated entries matter: f2f2f2 fills 3 of the 16 places, so with an even draw it would come
    // up 3 times in 16. Removing the duplicates would change the mix of clothes.
    std::string colores_camisas =
        "f2f2f2,f2f2f2,f2f2f2,ffffff,1c1c1c,1c1c1c,1c1c1c,1f2f5a,1f2f5a,2f5d9e,8fb4d9,8fb4d9,7a7a7a,a9a9a9,c8b88f,d9cdb0";
    std::string colores_pantalones = "2f4a7a,2f4a7a,1c1c1c,1c1c1c,5a5a5a,c8b88f,1f2f5a,e8e8e8";
    std::string colores_llamativos = "e8772e,8bc34a,c62828,f2c230,5a0f1e";
    // A fraction in spite of its name: 0.03 stands for 3 in 100, as 1.0 above stands for everyone.
    double porcentaje_llamativos = 0.03;
    bool voltear_al_azar = true;
    double sombra_bajo_techo = 0.8;

    explicit Tribunas(std::string name = "Tribunas") : VestidorCajas(std::move(name), "Tribuna") {}

    static void bind_class(engine::ClassInfo<Tribunas>& clase);

    // Works from the width and depth of the oriented frame, which _construir receives as W and D,
    // and not from the raw box. It is const and returns by value, so calling it leaves the node
    // unchanged.
    DisenoTribuna diseno(float W, float D) const;
    // Called once per rebuild, before any box is dressed. The keys returned here must match those
    // used in MapaClaves, because colocar_mallas drops a list whose key has no material.
    MaterialesVestido _materiales() override;
    std::vector<std::shared_ptr<engine::ShaderMaterial>> _materiales_banderas() const;
    // The base stores this text at the start of a rebuild. Whatever affects the result but is
    // missing from the text can't be noticed by comparing signatures.
    std::string _calcular_firma() const override;
    // Returns a reference into the map, so triangles added through it land in the stored list. The
    // base version is a plain lookup by key.
    ListaTriangulos& _st(MapaClaves& mapa, const std::string& clave) override;

    // Crowd
    std::shared_ptr<engine::ShaderMaterial> _material_publico();
    std::shared_ptr<engine::Texture> _cargar_lamina();
    std::shared_ptr<engine::Texture> _textura_paleta() const;
    void _actualizar_ola();
    double _leer_fiebre() const;
    // Returns a reference to the member, which is null until a material has been assigned. Copy
    // the pointer to keep the material beyond a later reassignment.
    const std::shared_ptr<engine::ShaderMaterial>& material_publico() const { return _mat_publico; }
    // The present value and its target are held separately, so the two getters can disagree while
    // one catches up with the other. Both start at 0.
    double fiebre() const { return _fiebre; }
    double fiebre_meta() const { return _fiebre_objetivo; }
    // Sheet candidates in lookup order (the configured path, then a scan of the assets).
    std::vector<std::string> candidatos_lamina() const;

protected:
    // Asked for each box just before its frame is worked out; the base answers with a default
    // rule.
    ReglaMarco regla_marco(const engine::CSGBox3D& caja) const override;
    // Sees the whole list before the first _construir call, which makes it the place for decisions
    // that compare stands. Positions in this list are the same as the indice passed to _construir.
    void antes_de_vestir(const std::vector<engine::CSGBox3D*>& cajas) override;
    // The holder is already in the tree with its transform set, so geometry goes in stand
    // coordinates.
    void _construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                    const engine::CSGBox3D& caja, size_t indice) override;
    // The base version starts the polling, so it has to be called from here for changes to be
    // picked up; the same holds for _process, whose base version advances it.
    void _ready() override;
    void _process(double delta) override;

private:
    void _publico(engine::Node3D& sosten, const DisenoTribuna& d, const std::string& nombre);
    // The masts go into the key meshes; the flags come back as one mesh per colour.
    std::vector<std::unique_ptr<engine::MeshInstance3D>> _mastiles(MapaClaves& mapa, const DisenoTribuna& d, float W,
                   std::optional<float> torre);
    // Takes a plain float where _mastiles takes an optional, so the caller must have settled that
    // this stand has a tower before calling.
    void _torre(MapaClaves& mapa, const DisenoTribuna& d, float tx);

    // An empty optional means no tower, which keeps that case distinct from a tower at x = 0.
    std::vector<std::optional<float>> _torres;
    std::vector<std::shared_ptr<engine::ShaderMaterial>> _mats_banderas;
    std::shared_ptr<engine::ShaderMaterial> _mat_publico;
    std::shared_ptr<engine::Texture> _lamina;
    MaterialesVestido _mats_actuales;
    // Three separate time counters, so each periodic job can keep its own interval and resetting
    // one leaves the others alone.
    double _reloj_ola = 0.0;
    double _reloj_fiebre = 0.0;
    double _reloj_editor = 0.0;
    double _fiebre_objetivo = 0.0;
    double _fiebre = 0.0;
};

}  // namespace zrv

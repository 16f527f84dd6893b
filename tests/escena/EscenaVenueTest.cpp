// The venue of the shipped race scene: every venue builder dresses its boxes (or its own place)
// with geometry, and that geometry keeps clear of both ovals (rails, running surface, bushes),
// of the bend hoardings and palms, and of every other builder's pieces.
#include "tests/fixtures/Juego.h"

#include "race/TrackPath.h"
#include "scenery/trackside/Barandas.h"
#include "scenery/trackside/BarandasArena.h"

#include "engine/resources/MultiMesh.h"
#include "engine/scene3d/CSGBox3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/MultiMeshInstance3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using zrv::prueba::Juego;

// A footprint on the ground (global x and z).
struct Planta {
    float x0, x1, z0, z1;
    bool corta(const Planta& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
    bool dentro_de(const Planta& o) const { return x0 >= o.x0 && x1 <= o.x1 && z0 >= o.z0 && z1 <= o.z1; }
    Planta unida(const Planta& o) const {
        return {std::min(x0, o.x0), std::max(x1, o.x1), std::min(z0, o.z0), std::max(z1, o.z1)};
    }
};

Planta planta(const engine::AABB& a) { return {a.position.x, a.end().x, a.position.z, a.end().z}; }

// A stadium: straights of half length `m` along x through the centre, half circles at their
// ends. The distance of a point from its spine (the segment between the two bend centres)
// gives the lateral position: the spine distance minus the bend radius.
struct Estadio {
    float cx = 0, cz = 0, m = 0;
    float distancia(float x, float z) const {
        const float dx = std::max(0.0f, std::abs(x - cx) - m), dz = z - cz;
        return std::sqrt(dx * dx + dz * dz);
    }
    // The nearest and farthest spine distances over a footprint (the farthest lies at a corner,
    // the distance being convex).
    std::pair<float, float> alcance(const Planta& p) const {
        const float gx = std::max({0.0f, p.x0 - (cx + m), (cx - m) - p.x1});
        const float gz = std::max({0.0f, p.z0 - cz, cz - p.z1});
        const float cerca = std::sqrt(gx * gx + gz * gz);
        const float lejos = std::max({distancia(p.x0, p.z0), distancia(p.x1, p.z0), distancia(p.x0, p.z1),
                                      distancia(p.x1, p.z1)});
        return {cerca, lejos};
    }
};

// The ring of ground that a track takes, from its inner edge to its outer edge, as spine
// distances; a footprint is clear when it lies wholly inside or wholly outside it.
struct Franja {
    Estadio estadio;
    float desde, hasta;
    bool libre(const Planta& p) const {
        const auto [cerca, lejos] = estadio.alcance(p);
        return lejos < desde || cerca > hasta;
    }
};

void geometrias(engine::Node& n, std::vector<engine::GeometryInstance3D*>& out) {
    if (auto* g = dynamic_cast<engine::GeometryInstance3D*>(&n); g != nullptr && g->is_visible_in_tree() &&
                                                                 !g->get_aabb().is_empty()) {
        out.push_back(g);
    }
    for (const auto& c : n.children()) {
        geometrias(*c, out);
    }
}

struct Sede {
    Juego j{"escena_sede"};
    engine::Node* raiz = nullptr;
    Sede() {
        j.arrancar();
        j.cuadros(3);  // the open distance's reload, then the deferred builds
        raiz = &j.escena();
    }
    std::vector<engine::GeometryInstance3D*> piezas(const std::string& constructor) {
        std::vector<engine::GeometryInstance3D*> r;
        if (engine::Node* n = raiz->get_node_or_null(constructor)) {
            geometrias(*n, r);
        }
        return r;
    }
    // The builder's own child that holds a piece: one box's dressing, or one generated part.
    static std::string grupo(const std::string& constructor, const engine::Node& pieza) {
        const engine::Node* n = &pieza;
        while (n->parent() != nullptr && n->parent()->name() != constructor) {
            n = n->parent();
        }
        return n->name();
    }
};

const char* const CONSTRUCTORES[] = {"Tribunas", "Jardines", "PaddockVencedores", "PaddockPaseo",
                                     "Establos", "Laguna",   "Paddock",           "CasetaTransmision"};

TEST(EscenaSede, EveryVenueBuilderDressesItsPlaceClearOfBothOvals) {
    Sede s;
    auto* pista = s.raiz->get_node_as<zrv::TrackPath>("TrackPath");
    auto* barandas = s.raiz->get_node_as<zrv::Barandas>("Barandas");
    auto* arena_b = s.raiz->get_node_as<zrv::BarandasArena>("BarandasArena");
    auto* arena = s.raiz->get_node_as<engine::Node3D>("PistaArena");
    ASSERT_TRUE(pista != nullptr && pista->curva_grama && barandas != nullptr && arena_b != nullptr && arena != nullptr);

    // The turf oval as the scene builds it, its band running from the inner bushes to the
    // outer ones (3 m past each rail, a bush about 1.5 m across each way).
    const Vector3 o = pista->global_transform().origin;
    const float R = float(pista->radio_curva);
    const Franja grama{{o.x, o.z, float(pista->largo_recta / 2)},
                       R + float(barandas->offset_interior) - 5.0f,
                       R + float(barandas->offset_exterior) + 5.0f};
    // The spine really is the oval's: the built curve lies on it, and so do the outer rail's posts.
    const double L = pista->curva_grama->baked_length();
    for (int i = 0; i < 60; ++i) {
        const Vector3 p = pista->global_transform().xform(pista->curva_grama->sample_baked(L * i / 60));
        EXPECT_NEAR(grama.estadio.distancia(p.x, p.z), R, 1.0f) << "turf oval at " << L * i / 60;
    }
    int postes = 0;
    for (engine::GeometryInstance3D* g : s.piezas("Barandas")) {
        auto* m = dynamic_cast<engine::MeshInstance3D*>(g);
        if (m == nullptr || !m->mesh() || m->name().rfind("Baranda_Exterior", 0) != 0) {
            continue;
        }
        for (const engine::Surface& sup : m->mesh()->surfaces()) {
            for (size_t k = 0; k < sup.arrays.positions.size(); k += 97) {
                const Vector3 p = m->global_transform().xform(sup.arrays.positions[k]);
                EXPECT_GT(grama.estadio.distancia(p.x, p.z), grama.hasta - 8.0f);
                EXPECT_LT(grama.estadio.distancia(p.x, p.z), grama.hasta);
                ++postes;
            }
        }
    }
    EXPECT_GT(postes, 50);

    // The sand ring, fitted to the sand mesh the way its rails are.
    const Vector3 ao = arena->global_transform().origin;
    const float e = glm::length(arena->global_transform().basis[0]);
    const Franja sand{{ao.x, ao.z, float(arena_b->mitad_recta_arena) * e},
                      float(arena_b->radio_interior_arena) * e - 3.0f,
                      float(arena_b->radio_exterior_arena) * e + 3.0f};
    int rieles_arena = 0;
    for (engine::GeometryInstance3D* g : s.piezas("BarandasArena")) {
        auto* m = dynamic_cast<engine::MeshInstance3D*>(g);
        if (m == nullptr || !m->mesh()) {
            continue;
        }
        for (const engine::Surface& sup : m->mesh()->surfaces()) {
            for (size_t k = 0; k < sup.arrays.positions.size(); k += 97) {
                const Vector3 p = m->global_transform().xform(sup.arrays.positions[k]);
                EXPECT_GT(sand.estadio.distancia(p.x, p.z), sand.desde) << m->get_path();
                EXPECT_LT(sand.estadio.distancia(p.x, p.z), sand.hasta) << m->get_path();
                ++rieles_arena;
            }
        }
    }
    EXPECT_GT(rieles_arena, 0);

    // The bend hoardings and palms, and the bushes.
    std::vector<Planta> vallas;
    for (engine::GeometryInstance3D* g : s.piezas("VallasCurvas")) {
        vallas.push_back(planta(g->global_aabb()));
    }
    EXPECT_FALSE(vallas.empty());
    std::vector<Vector3> arbustos;
    for (engine::GeometryInstance3D* g : s.piezas("Arbustos")) {
        if (auto* mm = dynamic_cast<engine::MultiMeshInstance3D*>(g); mm != nullptr && mm->multimesh) {
            for (const engine::Transform3D& t : mm->multimesh->transforms()) {
                arbustos.push_back(mm->global_transform().xform(t.origin));
            }
        }
    }
    EXPECT_GT(arbustos.size(), 200u);

    // Footprint of each builder's holder or generated part, keyed by (builder, part).
    std::map<std::pair<std::string, std::string>, Planta> partes;
    for (const char* nombre : CONSTRUCTORES) {
        const std::vector<engine::GeometryInstance3D*> piezas = s.piezas(nombre);
        EXPECT_FALSE(piezas.empty()) << nombre << " built nothing";
        for (engine::GeometryInstance3D* g : piezas) {
            const Planta p = planta(g->global_aabb());
            EXPECT_TRUE(grama.libre(p)) << g->get_path() << " reaches onto the turf oval";
            EXPECT_TRUE(sand.libre(p)) << g->get_path() << " reaches onto the sand oval";
            for (const Planta& v : vallas) {
                EXPECT_FALSE(p.corta(v)) << g->get_path() << " meets the bend hoardings";
            }
            const Planta holgada{p.x0 - 1.5f, p.x1 + 1.5f, p.z0 - 1.5f, p.z1 + 1.5f};
            const long tocados = std::count_if(arbustos.begin(), arbustos.end(), [&](const Vector3& a) {
                return a.x > holgada.x0 && a.x < holgada.x1 && a.z > holgada.z0 && a.z < holgada.z1;
            });
            EXPECT_EQ(tocados, 0) << g->get_path() << " stands on bushes";
            const std::pair<std::string, std::string> clave{nombre, Sede::grupo(nombre, *g)};
            auto it = partes.find(clave);
            partes[clave] = it == partes.end() ? p : it->second.unida(p);
        }
    }
    // Each builder keeps to its own ground, but the winners' enclosure stands in the garden's
    // kept-free area by design: there it must lie inside the garden.
    const Planta* jardin = nullptr;
    for (const auto& [clave, p] : partes) {
        if (clave.first == "Jardines") {
            jardin = &p;
        }
    }
    ASSERT_NE(jardin, nullptr);
    for (auto a = partes.begin(); a != partes.end(); ++a) {
        for (auto b = std::next(a); b != partes.end(); ++b) {
            if (a->first.first == b->first.first) {
                continue;
            }
            const bool recinto = a->first.first == "PaddockVencedores" || b->first.first == "PaddockVencedores";
            const bool en_jardin = a->first.first == "Jardines" || b->first.first == "Jardines";
            if (recinto && en_jardin) {
                EXPECT_TRUE((a->first.first == "Jardines" ? b->second : a->second).dentro_de(*jardin));
                continue;
            }
            EXPECT_FALSE(a->second.corta(b->second))
                << a->first.first << "/" << a->first.second << " meets " << b->first.first << "/" << b->first.second;
        }
    }
}

TEST(EscenaSede, EveryPlaceholderBoxIsDressedAndHidden) {
    Sede s;
    const std::map<std::string, std::string> vestidor = {{"Tribuna", "Tribunas"},
                                                         {"Jardin", "Jardines"},
                                                         {"Paddock_de_Vencedores", "PaddockVencedores"},
                                                         {"Paddock_de_Paseo", "PaddockPaseo"},
                                                         {"Caballerizas", "Establos"}};
    int cajas = 0;
    for (const auto& c : s.raiz->children()) {
        auto* caja = dynamic_cast<engine::CSGBox3D*>(c.get());
        if (caja == nullptr) {
            continue;
        }
        std::string constructor;
        for (const auto& [prefijo, nombre] : vestidor) {
            if (caja->name().rfind(prefijo, 0) == 0) {
                constructor = nombre;
            }
        }
        ASSERT_FALSE(constructor.empty()) << caja->name() << " is a box no builder dresses";
        EXPECT_FALSE(caja->is_visible()) << caja->name();
        engine::Node* sosten = s.raiz->get_node_or_null(constructor + "/_Vestido_" + caja->name());
        ASSERT_NE(sosten, nullptr) << caja->name();
        std::vector<engine::GeometryInstance3D*> piezas;
        geometrias(*sosten, piezas);
        EXPECT_FALSE(piezas.empty()) << caja->name();
        ++cajas;
    }
    EXPECT_GE(cajas, 6);
    // Both stands have their crowd, and one clock tower each (one per side of the track).
    for (const char* tribuna : {"Tribuna_Principal", "Tribuna_Recta"}) {
        EXPECT_NE(s.raiz->get_node_or_null(std::string("Tribunas/_Vestido_") + tribuna + "/publico"), nullptr)
            << tribuna;
    }
}

}  // namespace

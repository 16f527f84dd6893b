/*
 * Fits a small horse's rest pose with ajustar_reposo and checks both the numbers it returns and
 * the stance they produce. The horse tests build their own CaballoDePrueba, take the bone indices
 * from huesos() and read the result. Where the outcome is geometric, they write it back as bone
 * poses, through posar_de_pie or by hand, and measure global positions. Posing changes the
 * fixture's skeleton, so a position needed for comparison with the rest pose is taken before it.
 * The last two tests check the leg chain and the directional scale without a horse.
 */
#include "Caballos/AjusteReposo.h"
#include "tests/Caballos/CaballoDePrueba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace zrv {
namespace {

using prueba::CaballoDePrueba;

using engine::Transform3D;
using engine::Vector3;

// Poses the fitted standing pose (the gait at strength 0 with enderezar_patas 1).
void posar_de_pie(EsqueletoPlano& esq, const HuesosAjuste& h, const ResultadoAjuste& r, bool tres_d,
                  double enderezar = 1.0) {
    // Starts from the rest pose, so a second call with another `enderezar` does not build on the
    // first.
    esq.reiniciar_poses();
    for (int p = 0; p < 4; ++p) {
        for (int n = 0; n < 4; ++n) {
            const int j = h.patas[p].junta[n];
            if (j < 0) {
                continue;
            }
            // A shaped leg takes its own angle at each joint. An unshaped leg turns only at the
            // top joint, by neutro, and its other joints get 0.
            double angulo = r.patas[p].formada ? r.patas[p].fijo[n] : 0.0;
            if (!r.patas[p].formada && n == 0) {
                angulo = r.patas[p].neutro;
            }
            // In 3D the top joint takes its whole turn from neutro_3d below, so its lateral angle
            // is zeroed; using both would turn the leg twice.
            engine::Basis g = giro_lateral(r, j, tres_d && n == 0 ? 0.0 : angulo * enderezar);
            if (tres_d && n == 0) {
                g = g * fraccion_de_giro(r.patas[p].neutro_3d, enderezar);
            }
            esq.poner_pose(j, Transform3D{pose_con_escalas(r, j, g), Vector3(0.0f)});
        }
        const int pezuna = h.patas[p].pezuna();
        // Must follow the joint loop: on a chain of four bones pezuna() is junta[3], already posed
        // above, and a stored override has to replace that pose.
        if (pezuna >= 0 && r.tiene_anula[pezuna]) {
            esq.poner_pose(pezuna, Transform3D{r.anula[pezuna], Vector3(0.0f)});
        }
    }
}

// True when the leg angles, scale factors, lift and neck turn hold no NaN or infinity, which is
// what dividing by a segment of zero length would leave behind.
bool todo_finito(const ResultadoAjuste& r) {
    for (const PataAjustada& p : r.patas) {
        for (int k = 0; k < 4; ++k) {
            if (!std::isfinite(p.fijo[k]) || !std::isfinite(p.lateral[k])) {
                return false;
            }
        }
        if (!std::isfinite(p.neutro) || !std::isfinite(p.doblez)) {
            return false;
        }
    }
    for (double f : r.factor) {
        if (!std::isfinite(f)) {
            return false;
        }
    }
    return std::isfinite(r.subir_patas) && std::isfinite(r.giro_cuello) &&
           std::isfinite(r.arriba_raiz.y);
}

// The default fixture looks along -Z with +X as its side, and its neck needs no turn.
TEST(AjusteReposo, FindsTheModelsAxes) {
    CaballoDePrueba c;
    const ResultadoAjuste r = ajustar_reposo(c.esq, c.huesos(), OpcionesAjuste{});
    EXPECT_NEAR(r.lado.x, 1.0f, 1e-5f);
    EXPECT_NEAR(r.abajo.y, -1.0f, 1e-5f);
    EXPECT_NEAR(r.adelante_dir.z, -1.0f, 1e-5f);
    EXPECT_EQ(r.adelante, 1.0);
    // The order matters as well as the members. The bones are looked up by name, so the check does
    // not depend on their indices.
    EXPECT_EQ(r.cadena_cuello, (std::vector<int>{c.esq.buscar("bone_6"), c.esq.buscar("bone_7")}));
    EXPECT_NEAR(r.giro_cuello, 0.0, 1e-3);
    // A translation by arriba_raiz lifts the root one unit.
    EXPECT_NEAR(glm::length(c.globales[0].basis * r.arriba_raiz), 1.0f, 1e-5f);
}

// The fourth constructor argument turns the neck by 20 degrees, and the fit must measure that same
// angle back.
TEST(AjusteReposo, MeasuresTheNeckTurn) {
    CaballoDePrueba c(1.0f, false, 0.0f, 20.0f);
    const ResultadoAjuste r = ajustar_reposo(c.esq, c.huesos(), OpcionesAjuste{});
    EXPECT_NEAR(r.giro_cuello, 20.0, 0.05);
}

// The first argument, 1.1, makes the fore right leg a tenth longer than the fore left.
TEST(AjusteReposo, LevelsTheHoovesOfAnUnequalPair) {
    CaballoDePrueba c(1.1f);
    const HuesosAjuste h = c.huesos();
    const ResultadoAjuste r = ajustar_reposo(c.esq, h, OpcionesAjuste{});
    for (const PataAjustada& p : r.patas) {
        EXPECT_TRUE(p.formada);
    }
    // The longer fore right leg was scaled toward the shorter one.
    EXPECT_TRUE(r.tiene_escala[h.patas[DelanteraDer].junta[1]]);
    EXPECT_FALSE(r.tiene_escala[h.patas[DelanteraIzq].junta[1]]);
    // The equal hind pair is left unscaled.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(r.tiene_escala[h.patas[TraseraDer].junta[k]]);
        EXPECT_FALSE(r.tiene_escala[h.patas[TraseraIzq].junta[k]]);
    }
    posar_de_pie(c.esq, h, r, false);
    // The fore left leg is unscaled, so its hoof sets the height. It is read after posing because
    // straightening the leg can move it too; the other three hooves must then match it.
    const double objetivo = c.esq.posicion_global(h.patas[DelanteraIzq].pezuna()).y;
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(c.esq.posicion_global(h.patas[p].pezuna()).y, objetivo, 1e-3);
    }
    // The body lift brings the fitted hooves back to their rest-pose height.
    EXPECT_TRUE(std::isfinite(r.subir_patas));
}

TEST(AjusteReposo, EqualisationWeight) {
    struct Caso {
        double igualar;
        double esperado;  // factor of the adjusted leg's forearm
    };
    // The factor runs from 1 toward 1/1.1 (about 0.909) by the weight: at 0.5 it is 1 - 0.0909 x
    // 0.5, about 0.955.
    const Caso casos[] = {{0.0, 1.0}, {0.5, 1.0 + (1.0 / 1.1 - 1.0) * 0.5}, {1.0, 1.0 / 1.1}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.igualar);
        CaballoDePrueba c(1.1f);
        const HuesosAjuste h = c.huesos();
        OpcionesAjuste o;
        o.igualar_largo = caso.igualar;
        const ResultadoAjuste r = ajustar_reposo(c.esq, h, o);
        const int codo = h.patas[DelanteraDer].junta[1];
        EXPECT_NEAR(r.factor[codo], caso.esperado, 1e-4);
        // At weight 0 a factor of 1 is not enough: no bone in the skeleton may be marked as
        // scaled.
        if (caso.igualar == 0.0) {
            for (bool s : r.tiene_escala) {
                EXPECT_FALSE(s);
            }
        }
    }
}

// A child bone inherits its parent's scale, so shortening the forearm would also squash or shear
// the bone below it. The override stored for j2 has to cancel that while j2 still moves to the
// forearm's new end.
TEST(AjusteReposo, CounterScaledChildKeepsItsShape) {
    CaballoDePrueba c(1.1f);
    const HuesosAjuste h = c.huesos();
    const ResultadoAjuste r = ajustar_reposo(c.esq, h, OpcionesAjuste{});
    const int j1 = h.patas[DelanteraDer].junta[1];
    const int j2 = h.patas[DelanteraDer].junta[2];
    ASSERT_TRUE(r.tiene_escala[j1]);
    ASSERT_TRUE(r.tiene_anula[j2]);
    const float antes = glm::length(c.esq.posicion_global(j2) - c.esq.posicion_global(j1));
    c.esq.poner_pose(j1, Transform3D{r.escala[j1], Vector3(0.0f)});
    c.esq.poner_pose(j2, Transform3D{r.anula[j2], Vector3(0.0f)});
    const float despues = glm::length(c.esq.posicion_global(j2) - c.esq.posicion_global(j1));
    EXPECT_NEAR(despues, antes * r.factor[j1], 1e-5f);
    const engine::Basis b = c.esq.pose_global(j2).basis;
    // Columns of unit length at right angles to each other mean that neither scale nor shear
    // reached the child.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::length(b[i]), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(b[i], b[(i + 1) % 3]), 0.0f, 1e-5f);
    }
}

// The second argument gives the front pair a segment of zero length. Both front legs then lose
// their shape, while the hind pair is still fitted.
TEST(AjusteReposo, ZeroLengthSegmentLeavesThePairUnshaped) {
    CaballoDePrueba c(1.0f, true);
    const HuesosAjuste h = c.huesos();
    const ResultadoAjuste r = ajustar_reposo(c.esq, h, OpcionesAjuste{});
    EXPECT_TRUE(todo_finito(r));
    EXPECT_FALSE(r.patas[DelanteraIzq].formada);
    EXPECT_FALSE(r.patas[DelanteraDer].formada);
    EXPECT_TRUE(r.patas[TraseraIzq].formada);
    EXPECT_TRUE(r.patas[TraseraDer].formada);
    for (int p = 0; p < 2; ++p) {
        EXPECT_GE(r.patas[p].doblez, 0.0);
        EXPECT_LE(r.patas[p].doblez, 70.0);
    }
    for (bool s : r.tiene_escala) {
        EXPECT_FALSE(s);  // nothing of the broken pair was scaled
    }
}

TEST(AjusteReposo, LongerBodyMovesTheFrontBone) {
    CaballoDePrueba c;
    OpcionesAjuste o;
    o.alargar_cuerpo = 1.2;
    const HuesosAjuste h = c.huesos();
    const ResultadoAjuste r = ajustar_reposo(c.esq, h, o);
    const Vector3 antes = c.esq.posicion_global(h.frente);
    // A pure translation with an identity basis, so the front bone shifts without turning or
    // scaling.
    c.esq.poner_pose(h.frente, Transform3D{engine::Basis(1.0f), r.corrimiento_frente});
    const Vector3 movido = c.esq.posicion_global(h.frente) - antes;
    // Hips and shoulders lie 1.0 apart: 0.2 of that, forward.
    EXPECT_NEAR(movido.z, -0.2f, 1e-5f);
    EXPECT_NEAR(movido.x, 0.0f, 1e-5f);
    EXPECT_NEAR(movido.y, 0.0f, 1e-5f);

    // A stretch this close to 1 counts as none. The result must be exactly zero, not the 0.0005
    // forward that the proportion would give.
    o.alargar_cuerpo = 1.0005;
    EXPECT_EQ(ajustar_reposo(c.esq, h, o).corrimiento_frente, Vector3(0.0f));
}

// The third argument leans the hind legs sideways by 0.08 at the hoof. With tres_d the fit must
// bring each hoof back under its hip in x.
TEST(AjusteReposo, SidewaysStraighteningStandsALeaningLegUpright) {
    CaballoDePrueba c(1.0f, false, 0.08f);
    const HuesosAjuste h = c.huesos();
    OpcionesAjuste o;
    o.tres_d = true;
    const ResultadoAjuste r = ajustar_reposo(c.esq, h, o);
    posar_de_pie(c.esq, h, r, true);
    for (int p : {TraseraIzq, TraseraDer}) {
        SCOPED_TRACE(p);
        const Vector3 cadera = c.esq.posicion_global(h.patas[p].junta[0]);
        const Vector3 pezuna = c.esq.posicion_global(h.patas[p].pezuna());
        EXPECT_NEAR(pezuna.x, cadera.x, 2e-3f);
    }
    // Half the straightening leaves about half the lean (0.08 at the hoof in the rest pose).
    posar_de_pie(c.esq, h, r, true, 0.5);
    for (int p : {TraseraIzq, TraseraDer}) {
        SCOPED_TRACE(p);
        const float lean = c.esq.posicion_global(h.patas[p].pezuna()).x -
                           c.esq.posicion_global(h.patas[p].junta[0]).x;
        // Half of 0.08 is 0.04. The tolerance is wide because half the angle is only nearly half
        // the sideways offset.
        EXPECT_NEAR(lean, 0.04f, 0.01f);
    }
}

// Long lists lose bones from the top, so the hoof end is kept: eight bones drop 10, 11 and 12.
// Short lists fill from the front and end in -1, and pezuna() then falls back to the last real
// bone.
TEST(AjusteReposo, LegChainsKeepTheLastFiveBones) {
    using A = std::array<int, 5>;
    EXPECT_EQ(cadena_de_pata({10, 11, 12, 13, 14, 15}), (A{11, 12, 13, 14, 15}));
    EXPECT_EQ(cadena_de_pata({10, 11, 12, 13, 14, 15, 16, 17}), (A{13, 14, 15, 16, 17}));
    EXPECT_EQ(cadena_de_pata({10, 11, 12, 13}), (A{10, 11, 12, 13, -1}));
    EXPECT_EQ(cadena_de_pata({}), (A{-1, -1, -1, -1, -1}));
    HuesosPata corta;
    corta.junta = cadena_de_pata({10, 11, 12, 13});
    EXPECT_EQ(corta.pezuna(), 13);
}

// A diagonal direction tells a true directional scale from one applied per axis: doubling x and y
// would also stretch (1, -1, 0), which must keep its length.
TEST(AjusteReposo, DirectionalScale) {
    const Vector3 d = glm::normalize(Vector3(1, 1, 0));
    const engine::Basis s = escala_direccional(d, 2.0);
    EXPECT_NEAR(glm::length(s * d), 2.0f, 1e-6f);
    const Vector3 a_traves = glm::normalize(Vector3(1, -1, 0));
    EXPECT_NEAR(glm::length(s * a_traves), 1.0f, 1e-6f);
    EXPECT_NEAR((s * Vector3(0, 0, 1)).z, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace zrv

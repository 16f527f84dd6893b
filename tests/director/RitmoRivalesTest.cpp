/*
 * Checks how rivals are given a role, a place in the pack and a form for the day, and how these
 * turn into speed. aplicar_estilos returns one PapelRival per rival in the order of the input, so
 * the tests pair both lists by index. Draws come from a seeded or fixed source, and settings that
 * would add unwanted chance are zeroed or switched off first. Where a special outcome stays
 * possible, checks on form or role are tied to final_sorteado, since such an outcome rewrites
 * them. The remaining tests feed plain numbers to the pull, weight and speed functions.
 */
#include "director/Azar.h"
#include "director/RitmoRivales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace zrv {
namespace {

// The usual field from the distributor: two quarter horses, one English, four Arabians, two
// American horses.
std::vector<RivalEstilo> campo_usual() {
    // The order matters: tests expect the Patilargo at index 3 and the two quarter horses at
    // indices 0 and 5.
    return {{"Enrutador_Caballo2", Raza::CuartoMilla}, {"Enrutador_Caballo3", Raza::Arabe},
            {"Enrutador_Caballo4", Raza::Americano},   {"Enrutador_Caballo5", Raza::Patilargo},
            {"Enrutador_Caballo6", Raza::Arabe},       {"Enrutador_Caballo7", Raza::CuartoMilla},
            {"Enrutador_Caballo8", Raza::Arabe},       {"Enrutador_Caballo9", Raza::Americano},
            {"Enrutador_Caballo10", Raza::Arabe}};
}

TEST(RitmoRivales, AmontonadaGroupsPlacesAndForms) {
    AjustesEstilos a;
    a.porcentaje_sorpresa = 0.0;  // no surprise, so the favoured set is fixed
    a.probabilidad_escapada = a.probabilidad_remate_de_lejos = 0.0;  // no star either
    a.probabilidad_llegada_amontonada = 0.0;
    const auto rivales = campo_usual();
    for (uint32_t semilla = 1; semilla <= 30; ++semilla) {
        SCOPED_TRACE(semilla);
        AzarSembrado azar(semilla);
        const ResultadoEstilos r = aplicar_estilos(rivales, "Amontonada", a, false, azar);
        ASSERT_EQ(r.papeles.size(), 9u);
        EXPECT_EQ(r.patilargo, 3);
        // A multiset keeps repeats, so the two quarter horses in PUNTA and the two Arabians in
        // FONDISTA are counted and not merged.
        std::map<std::string, std::multiset<std::string>> grupos;
        std::vector<double> formas_medio;
        std::vector<double> formas_resto;
        for (size_t i = 0; i < rivales.size(); ++i) {
            const PapelRival& p = r.papeles[i];
            grupos[std::string(p.grupo)].insert(std::string(nombre_raza(rivales[i].raza)));
            if (p.grupo == "PUNTA") {
                EXPECT_EQ(p.papel, Papel::Puntero);
                // Breed decides the place inside the front group: 27 for a quarter horse, 18 for
                // the others.
                EXPECT_EQ(p.lugar, rivales[i].raza == Raza::CuartoMilla ? 27.0 : 18.0);
            } else if (p.grupo == "REMATA") {
                EXPECT_EQ(p.papel,
                          rivales[i].raza == Raza::Patilargo ? Papel::Fondo : Papel::Rematador);
                EXPECT_TRUE(p.lugar == -8.0 || p.lugar == -10.0 || p.lugar == -14.0);
            } else {
                EXPECT_EQ(p.papel, Papel::Parejo);
                EXPECT_TRUE(p.lugar == -2.0 || p.lugar == -4.0);
            }
            (p.grupo == "FONDISTA" ? formas_medio : formas_resto).push_back(p.forma);
        }
        // The three groups hold 4, 3 and 2 rivals, nine in all, and must have the same breeds
        // whatever the seed.
        EXPECT_EQ(grupos["PUNTA"],
                  (std::multiset<std::string>{"cuartomilla", "cuartomilla", "arabe", "americano"}));
        EXPECT_EQ(grupos["REMATA"],
                  (std::multiset<std::string>{"patilargo", "arabe", "americano"}));
        EXPECT_EQ(grupos["FONDISTA"], (std::multiset<std::string>{"arabe", "arabe"}));
        // Other outcomes may overwrite forms after they are dealt out, so the order of forms is
        // only checked for a normal finish.
        if (r.final_sorteado == "Normal") {
            // The middle group gets the worst forms.
            EXPECT_LE(*std::max_element(formas_medio.begin(), formas_medio.end()),
                      *std::min_element(formas_resto.begin(), formas_resto.end()));
        }
    }
}

TEST(RitmoRivales, ManoAManoDuelPlaces) {
    AjustesEstilos a;
    a.porcentaje_sorpresa = 0.0;
    a.reparto_de_llegada = false;  // no star can change the duellists' roles
    const auto rivales = campo_usual();
    int ambos_hierro = 0;
    for (uint32_t semilla = 1; semilla <= 200; ++semilla) {
        AzarSembrado azar(semilla);
        const ResultadoEstilos r = aplicar_estilos(rivales, "Mano a mano", a, false, azar);
        // The two quarter horses (routers 2 and 7) hold the duel places; the lower number is
        // "hierro", the other "puntero" unless both hold on.
        const PapelRival& dos = r.papeles[0];
        const PapelRival& siete = r.papeles[5];
        ASSERT_EQ(dos.papel, Papel::Hierro);
        ASSERT_TRUE(siete.papel == Papel::Puntero || siete.papel == Papel::Hierro);
        ambos_hierro += siete.papel == Papel::Hierro;
        // Form, firmness and place are equal for both duellists, whether or not the second one
        // also holds on.
        for (const PapelRival* p : {&dos, &siete}) {
            EXPECT_EQ(p->forma, 1.0);
            EXPECT_EQ(p->firmeza, 2.0);
            EXPECT_EQ(p->lugar, 27.0);
        }
    }
    // 35 % of 200 seeds is about 70; the bounds of 40 and 100 leave room for chance but catch a
    // rate that is clearly off.
    EXPECT_GT(ambos_hierro, 40);  // about 35 %
    EXPECT_LT(ambos_hierro, 100);
}

TEST(RitmoRivales, FormsOfTheDay) {
    AjustesEstilos a;
    for (int n : {2, 3, 5, 9}) {
        SCOPED_TRACE(n);
        AzarSembrado azar(100 + n);
        std::vector<double> f = formas_del_dia(n, a, false, azar);
        ASSERT_EQ(f.size(), static_cast<size_t>(n));
        // Forms come back in no promised order, so they are sorted from best to worst before the
        // first three are checked. With two rivals only two are looked at.
        std::sort(f.begin(), f.end(), std::greater<>());
        for (int i = 0; i < std::min(n, 3); ++i) {
            EXPECT_GE(f[i], 0.99);  // the three best are never burros
            EXPECT_LE(f[i], 1.01);
        }
        for (double x : f) {
            EXPECT_GE(x, 0.82);
            EXPECT_LE(x, 1.01);
        }
    }
    AzarSembrado azar(3);
    // With the flag set the range changes to 0.94 to 1.06: the worst day is milder and the best
    // one better.
    for (double x : formas_del_dia(9, a, true, azar)) {
        EXPECT_GE(x, 0.94);
        EXPECT_LE(x, 1.06);
    }
}

TEST(RitmoRivales, StraightRaceOutcomeIsAlwaysNormal) {
    // The default settings do allow special outcomes, as the next test shows with a draw of 0.05,
    // so it is the true flag that keeps the finish normal here.
    AjustesEstilos a;
    for (uint32_t s = 1; s <= 40; ++s) {
        AzarSembrado azar(s);
        EXPECT_EQ(aplicar_estilos(campo_usual(), "Fuga", a, true, azar).final_sorteado, "Normal");
    }
}

TEST(RitmoRivales, OutcomesAndStars) {
    // A source that answers fixed uniform draws, to force each outcome.
    struct Fija final : FuenteAzar {
        double x = 0.0;
        // Each draw gives the same x, so the number that picks the outcome also sets any form
        // drawn afterwards.
        double randf() override { return x; }
        uint32_t randi() override { return 0; }
    };
    AjustesEstilos a;
    const auto rivales = campo_usual();
    struct Caso {
        double x;
        const char* final;
    };
    // The draws fall in successive bands: 0.05, 0.15 and 0.25 each hit a different special
    // outcome, and 0.5 lies beyond them.
    for (const Caso& c : {Caso{0.05, "Escapada"}, Caso{0.15, "Remate de lejos"},
                          Caso{0.25, "Llegada amontonada"}, Caso{0.5, "Normal"}}) {
        SCOPED_TRACE(c.final);
        ResultadoEstilos r;
        // Built anew for each case because sortear_final changes roles and forms in place.
        r.papeles = {{Papel::Puntero, 0.9, 10, 1, "PUNTA"},
                     {Papel::Rematador, 0.9, -10, 1, "REMATA"},
                     {Papel::Parejo, 0.9, 0, 1, "FONDISTA"}};
        Fija azar;
        azar.x = c.x;
        EXPECT_EQ(sortear_final(r, rivales, a, false, azar), c.final);
        if (c.x == 0.05) {
            // The runaway star turns from Puntero into Hierro and its form rises from 0.9 to 1.07;
            // the late closer below gets the same form but keeps its role.
            EXPECT_EQ(r.papeles[0].papel, Papel::Hierro);
            EXPECT_EQ(r.papeles[0].forma, 1.07);
        } else if (c.x == 0.15) {
            EXPECT_EQ(r.papeles[1].papel, Papel::Rematador);
            EXPECT_EQ(r.papeles[1].forma, 1.07);
        } else if (c.x == 0.25) {
            for (const PapelRival& p : r.papeles) {
                // With x at 0.25 each form becomes 0.99 + 0.005 = 0.995, which bunches the field
                // together.
                EXPECT_NEAR(p.forma, 0.99 + 0.02 * c.x, 1e-12);
            }
        } else {
            EXPECT_EQ(r.papeles[2].forma, 0.9);
        }
    }
}

TEST(RitmoRivales, PullAndWeights) {
    const AjustesEstilos a;
    EXPECT_DOUBLE_EQ(tiron_formacion(100.0, 0.0, 60.0, 1.0, a), 8.0);  // 10 clamped to 8
    EXPECT_DOUBLE_EQ(tiron_formacion(100.0, 0.0, 140.0, 1.0, a), -8.0);
    // The pull is a quarter of the gap times the firmness: 4 m behind gives 1, doubled to 2. A gap
    // of 40 m would give 10 and meets the limit of 8 in either direction.
    EXPECT_DOUBLE_EQ(tiron_formacion(100.0, 0.0, 96.0, 2.0, a), 2.0);
    EXPECT_DOUBLE_EQ(peso_del_tiron(0.6, a), 1.0);
    EXPECT_NEAR(peso_del_tiron(0.725, a), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(peso_del_tiron(0.8, a), 0.0);
    EXPECT_DOUBLE_EQ(entrada_formacion(125.0, a, false), 0.5);
    EXPECT_DOUBLE_EQ(entrada_formacion(125.0, a, true), 1.0);
    std::vector<double> impar = {3, 1, 2};
    EXPECT_EQ(centro_del_lote(impar), 2.0);
    std::vector<double> par = {4, 1, 3, 2};
    // An even count averages the two middle values, unlike mediana_paso, which returns the upper
    // one.
    EXPECT_EQ(centro_del_lote(par), 2.5);
}

TEST(RitmoRivales, RoleCurves) {
    EXPECT_EQ(tramo(26.0, 21.5, 0.6, 0.5), 26.0);
    EXPECT_EQ(tramo(26.0, 21.5, 0.6, 1.0), 21.5);
    // The first speed holds until 0.6 and then runs in a straight line to the second at 1.0. At
    // 0.8 half of the 4.5 drop is done, giving 23.75.
    EXPECT_NEAR(tramo(26.0, 21.5, 0.6, 0.8), 23.75, 1e-12);
    // A change point of 1.0 leaves no stretch to blend over, so the first speed must simply stay.
    EXPECT_EQ(tramo(26.0, 21.5, 1.0, 0.9), 26.0);
    const AjustesEstilos a;
    RegistrosEstilo r;
    r.medio_fondo.salida = 24.0;
    r.rematador = {20.0, 30.0, 0.5, {}};
    EXPECT_EQ(velocidad_de_papel(Papel::Parejo, 0.9, r, a), 24.0);
    // Fondo has no record of its own set here: it reads the rematador one, whose final speed is
    // 30.
    EXPECT_EQ(velocidad_de_papel(Papel::Fondo, 1.0, r, a), 30.0);
    EXPECT_EQ(velocidad_de_papel(Papel::Hierro, 0.0, r, a), 25.5);
    // A rival 40 m behind its place with the pull fully on.
    const PapelRival p{Papel::Parejo, 1.0, 0.0, 1.0, "FONDISTA"};
    const VelocidadRival v = velocidad_rival(p, 0.3, r, a, 1.0, 100.0, 60.0, 1.0, 1.0, 1.0, 0.5);
    // The base of 24 gains the 0.5 passed last and the pull, limited to 8. The final speed leaves
    // the pull out, hence 24.5.
    EXPECT_DOUBLE_EQ(v.ahora, 24.0 + 0.5 + 8.0);
    EXPECT_DOUBLE_EQ(v.al_final, 24.5);
}

TEST(RitmoRivales, MoreRivalsThanPlacesUseTheExtraCycle) {
    AjustesEstilos a;
    std::vector<RivalEstilo> doce;
    for (int i = 0; i < 12; ++i) {
        doce.push_back({"R" + std::to_string(i), Raza::Otro});
    }
    AzarSembrado azar(9);
    const ResultadoEstilos r = aplicar_estilos(doce, "Estirada", a, false, azar);
    ASSERT_EQ(r.papeles.size(), 12u);
    for (const PapelRival& p : r.papeles) {
        // A special outcome may hand out another role, so the role check only binds when the
        // finish is normal.
        EXPECT_TRUE(p.papel == Papel::Parejo || p.papel == Papel::Hierro ||
                    r.final_sorteado != "Normal");
    }
    EXPECT_EQ(r.patilargo, -1);
    EXPECT_FALSE(r.hay_duelo);
}

}  // namespace
}  // namespace zrv

/*
 * Exercises the coat table through its free functions: checking an index, dealing a deck of coats,
 * varying a colour at random and measuring a picture's mean brightness. Dealing and variation draw
 * from an engine::Random that the tests seed with fixed numbers, so a failure repeats on the next
 * run. Coat 7, blanco, is the fallback for an index outside the table, and it counts as light when
 * a deck is dealt.
 */
#include "Caballos/TablaPelajes.h"

#include "engine/resources/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zrv {
namespace {

TEST(TablaPelajes, OutsideIndicesGiveBlanco) {
    struct Caso {
        std::int64_t indice;
        int esperado;
    };
    // Index 10 is the last valid one and 11 the first past the end. Narrowed to 32 bits, both 2^40
    // and its negative would become 0 and pass for a real coat, so they hold pelaje_valido to
    // testing the full 64-bit value.
    const Caso casos[] = {{0, 0},  {5, 5},         {10, 10},         {11, 7},
                          {-1, 7}, {1LL << 40, 7}, {-(1LL << 40), 7}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.indice);
        EXPECT_EQ(pelaje_valido(c.indice), c.esperado);
    }
    EXPECT_EQ(color_de_pelaje(99), color_de_pelaje(7));
    EXPECT_EQ(color_de_pelaje(4).to_hex(), "2e2a26");
}

TEST(TablaPelajes, DeckLimitsByThePlayersCoat) {
    struct Caso {
        const char* que;
        int pelaje_jugador;
        int maximo_claros;
    };
    // The light quota passed below is 4, and a light coat under the player uses up one of it: 4 -
    // 1 = 3. Castano is dark and leaves all 4. Index 42 falls back to blanco first, so it gives 3
    // again.
    const Caso casos[] = {
        {"player on blanco: at most three light", 7, 3},
        {"player on tordo: at most three light", 5, 3},
        {"player on castano: at most four light", 0, 4},
        {"player index out of range counts as blanco", 42, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // One deck may hold fewer light coats than allowed, so the upper limit is tested per deck,
        // while reaching it is tested on the maximum over 400 seeds.
        int mas_claros = 0;
        for (std::uint64_t semilla = 1; semilla <= 400; ++semilla) {
            engine::Random azar(semilla);
            const std::vector<int> mazo = repartir_mazo(9, c.pelaje_jugador, 4, 1, azar);
            ASSERT_EQ(mazo.size(), 9u);
            const int claros = static_cast<int>(
                std::count_if(mazo.begin(), mazo.end(), [](int i) { return es_pelaje_claro(i); }));
            const int blancos = static_cast<int>(std::count(mazo.begin(), mazo.end(), 7));
            EXPECT_LE(claros, c.maximo_claros);
            EXPECT_LE(blancos, 1);
            for (int i : mazo) {
                EXPECT_GE(i, 0);
                EXPECT_LT(i, CANTIDAD_PELAJES);
            }
            mas_claros = std::max(mas_claros, claros);
        }
        EXPECT_EQ(mas_claros, c.maximo_claros);  // the quota is reached, not just respected
    }
}

TEST(TablaPelajes, DarkCoatsCycleBeforeRepeating) {
    engine::Random azar(3);
    // With a light quota of 0, eight cards must be the eight dark coats once each. Just the deck
    // gets sorted, so OSCUROS itself has to be in ascending order.
    const std::vector<int> mazo = repartir_mazo(8, 0, 0, 1, azar);
    std::vector<int> ordenado = mazo;
    std::sort(ordenado.begin(), ordenado.end());
    EXPECT_EQ(ordenado, std::vector<int>(OSCUROS.begin(), OSCUROS.end()));
}

TEST(TablaPelajes, DealingIsDeterministicForASeed) {
    engine::Random a(77);
    engine::Random b(77);
    EXPECT_EQ(repartir_mazo(9, 7, 4, 1, a), repartir_mazo(9, 7, 4, 1, b));
    engine::Random c(1);
    EXPECT_TRUE(repartir_mazo(0, 7, 4, 1, c).empty());
    // A negative quota must not shorten the deck.
    EXPECT_EQ(repartir_mazo(2, 0, -3, 1, c).size(), 2u);
}

TEST(TablaPelajes, VariationStaysInItsBounds) {
    engine::Random azar(5);
    for (int i = 0; i < 500; ++i) {
        const engine::Color blanco = variar_pelaje(color_de_pelaje(7), 0.12, azar);
        EXPECT_GE(blanco.v(), 0.88f - 1e-6f);
        // Blanco is at full brightness, so a 12% rise is cut off at 1.0 and variation can just
        // darken it.
        EXPECT_LE(blanco.v(), 1.0f);
        EXPECT_NEAR(blanco.s(), 0.0f, 1e-6f);  // white stays without hue

        const engine::Color base = color_de_pelaje(2);
        const engine::Color alazan = variar_pelaje(base, 0.12, azar);
        EXPECT_GE(alazan.v(), base.v() * 0.88f - 1e-5f);
        EXPECT_LE(alazan.v(), base.v() * 1.12f + 1e-5f);
        EXPECT_GE(alazan.s(), base.s() * 0.88f - 1e-5f);
        EXPECT_LE(alazan.s(), std::min(base.s() * 1.12f, 1.0f) + 1e-5f);
        EXPECT_LE(std::abs(alazan.h() - base.h()), 0.02f + 1e-5f);
    }
}

TEST(TablaPelajes, MeanBrightnessOfAPicture) {
    engine::Image plana(64, 32, engine::ImageFormat::RGB8);
    plana.fill(engine::Color(0.5f, 0.5f, 0.5f));
    // An 8-bit channel can't hold 0.5: 127.5 rounds to 128, and 128 / 255 is about 0.502. That gap
    // is wider than the 1e-3 tolerance, so the expected value has to be rounded the same way.
    const double gris = std::round(0.5 * 255.0) / 255.0;
    EXPECT_NEAR(media_brillo(plana, false), gris, 1e-3);
    EXPECT_NEAR(media_brillo(plana, true), std::pow(gris, 2.2), 1e-3);

    engine::Image mitades(32, 32, engine::ImageFormat::RGB8);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            mitades.set_pixel(x, y, x < 16 ? engine::Color(1, 0, 0) : engine::Color(0, 0, 1));
        }
    }
    EXPECT_NEAR(media_brillo(mitades, false), 0.5 * 0.299 + 0.5 * 0.114, 2e-3);
    // An empty picture has no mean; -1 can't be mistaken for a real brightness.
    EXPECT_EQ(media_brillo(engine::Image(), false), -1.0);
}

}  // namespace
}  // namespace zrv

// The readers of the challenge's messages take only what a peer of the same game sends: every
// wrong type, non-finite or out-of-range value drops the call whole.
#include "online/MensajesDesafio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zrv {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

// NaN compares false with every number, so a check written as "below the minimum or above the
// maximum" would let it through. The readers are therefore tested with it separately from
// infinity.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// The baseline the other configuration tests start from: each of them changes a single key, so a
// different verdict can be put down to that key. Whatever is altered here must stay acceptable to
// leer_config, or the tests that expect a refusal would pass for the wrong reason.
Dictionary config_valida() {
    Dictionary d;
    d.set("version", 4);
    d.set("id", 7);
    d.set("numero", 3);
    d.set("humanos", Array{Variant(1), Variant(3)});
    d.set("con_ia", false);
    d.set("distancia_metros", 764.5);
    d.set("modo_recta", false);
    d.set("modo_vuelta_completa", false);
    d.set("pista_arena", true);
    d.set("arreo_limite", 60);
    d.set("estamina_base", 100.0);
    d.set("distancia_elegida", true);
    d.set("nivel", 12);
    Dictionary puestos;
    puestos.set("Enrutador_Caballo1", 5);
    puestos.set("Enrutador_Caballo3", 2);
    d.set("puestos", puestos);
    return d;
}

TEST(MensajesDesafio, AWholeConfigurationIsReadWithEveryField) {
    ConfigRecibida c;
    ASSERT_EQ(leer_config({Variant(config_valida())}, c), LecturaConfig::Valida);
    EXPECT_EQ(c.id, 7);
    EXPECT_EQ(c.numero, 3);
    EXPECT_EQ(c.humanos, (std::vector<int>{1, 3}));
    EXPECT_EQ(c.con_ia, false);
    EXPECT_EQ(c.distancia_metros, 764.5);
    EXPECT_EQ(c.pista_arena, true);
    EXPECT_EQ(c.arreo_limite, 60);
    EXPECT_EQ(c.nivel, 12);
    ASSERT_TRUE(c.puestos);
    EXPECT_EQ(c.puestos->size(), 2u);

    // Only the version is compulsory. The same c is read into again on purpose: it still holds the
    // fields of the first message, so finding them empty shows that leer_config does not leave old
    // values behind.
    Dictionary solo_version;
    solo_version.set("version", 4);
    ASSERT_EQ(leer_config({Variant(solo_version)}, c), LecturaConfig::Valida);
    EXPECT_FALSE(c.id || c.numero || c.humanos || c.distancia_metros || c.nivel || c.puestos);
}

TEST(MensajesDesafio, AnotherVersionIsToldApartFromABrokenMessage) {
    struct Caso {
        const char* que;
        Variant version;  // nil: no key
        LecturaConfig esperado;
    };
    // Type counts as much as value: "4" and 4.0 are not converted to the integer 4. They report
    // another version, not a broken message, although the rest of the dictionary is valid.
    const Caso casos[] = {
        {"no version", Variant(), LecturaConfig::OtraVersion},
        {"version 3", Variant(3), LecturaConfig::OtraVersion},
        {"version as text", Variant("4"), LecturaConfig::OtraVersion},
        {"version as a real", Variant(4.0), LecturaConfig::OtraVersion},
        {"version 4", Variant(4), LecturaConfig::Valida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Dictionary d = config_valida();
        // The key is removed first and put back only for a non-nil value, so the first case tests
        // an absent key and not a key that holds nil.
        d.erase("version");
        if (!c.version.is_nil()) {
            d.set("version", c.version);
        }
        ConfigRecibida r;
        EXPECT_EQ(leer_config({Variant(d)}, r), c.esperado);
    }
    // The version is considered only once the call has the right shape, exactly one argument that
    // is a dictionary. A valid configuration followed by an extra argument is still malformed.
    ConfigRecibida r;
    EXPECT_EQ(leer_config({}, r), LecturaConfig::Malformada);
    EXPECT_EQ(leer_config({Variant(Array{})}, r), LecturaConfig::Malformada);
    EXPECT_EQ(leer_config({Variant(config_valida()), Variant(1)}, r), LecturaConfig::Malformada);
}

TEST(MensajesDesafio, AConfigurationWithOneBadFieldIsDropped) {
    // A hundred different positive integers, so neither type nor repetition can explain the
    // refusal; the list is too long or its numbers run too high.
    Array cien_humanos;
    for (int i = 1; i <= 100; ++i) {
        cien_humanos.emplace_back(i);
    }
    // Router names must be text, so the integer key 7 spoils the dictionary even though its stall
    // number, 1, is acceptable.
    Dictionary puestos_raros;
    puestos_raros.set(7, 1);
    Dictionary puesto_fuera;
    puesto_fuera.set("Enrutador_Caballo1", 500);
    struct Caso {
        const char* clave;
        Variant valor;
    };
    // Some rows differ from a good value only in type, such as 2.0 for an integer or 1 for a
    // boolean. Others have the right type but fall outside the range: numero refuses both 1 and
    // 65, and a repeated rider in humanos is refused as well.
    const Caso casos[] = {
        {"id", Variant("7")},          {"id", Variant(-1)},
        {"numero", Variant(1)},        {"numero", Variant(65)},        {"numero", Variant(2.0)},
        {"humanos", Variant(3)},       {"humanos", Variant(Array{Variant(1), Variant(1)})},
        {"humanos", Variant(Array{Variant("1")})}, {"humanos", Variant(cien_humanos)},
        {"con_ia", Variant(1)},        {"distancia_metros", Variant(NaN)},
        {"distancia_metros", Variant(INF)}, {"distancia_metros", Variant(-5.0)},
        {"distancia_metros", Variant("1600")}, {"modo_recta", Variant("true")},
        {"arreo_limite", Variant(1e12)}, {"arreo_limite", Variant(-3)},
        {"estamina_base", Variant(0.0)}, {"distancia_elegida", Variant(Array{})},
        {"nivel", Variant(0)},          {"nivel", Variant(1e6)},
        {"puestos", Variant(Array{})},  {"puestos", Variant(puestos_raros)},
        {"puestos", Variant(puesto_fuera)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        Dictionary d = config_valida();
        d.set(c.clave, c.valor);
        ConfigRecibida r;
        // The version is still 4, so the verdict has to be Malformada; OtraVersion here would mean
        // that a bad field was mistaken for a different game version.
        EXPECT_EQ(leer_config({Variant(d)}, r), LecturaConfig::Malformada);
    }
}

TEST(MensajesDesafio, AGuestRidesRouterOneInTheStallDrawnForItsNumber) {
    Dictionary puestos;
    puestos.set("Enrutador_Caballo1", 5);
    puestos.set("Enrutador_Caballo2", 7);
    puestos.set("Enrutador_Caballo3", 2);
    // Stalls are exchanged between router 1 and the guest's own router. Guest 3 was drawn stall 2
    // and router 1 had stall 5, so afterwards router 1 holds 2 and router 3 holds 5, while router
    // 2 keeps 7.
    const Dictionary d = puestos_del_invitado(puestos, 3);
    EXPECT_EQ(d.get("Enrutador_Caballo1", 0).as_int(), 2);
    EXPECT_EQ(d.get("Enrutador_Caballo3", 0).as_int(), 5);
    EXPECT_EQ(d.get("Enrutador_Caballo2", 0).as_int(), 7);
    // Without the own router listed, nothing moves.
    EXPECT_EQ(puestos_del_invitado(puestos, 9), puestos);
}

TEST(MensajesDesafio, SmallCallsTakeExactlyTheirArguments) {
    EXPECT_EQ(leer_id({Variant(5)}), 5);
    // Besides a wrong count of arguments, the list tries values that a loose conversion would turn
    // into a number: the text "5", the real 5.0 and the boolean true.
    for (const Array& malo : {Array{}, Array{Variant("5")}, Array{Variant(5.0)}, Array{Variant(-2)},
                              Array{Variant(5), Variant(6)}, Array{Variant(true)}}) {
        EXPECT_FALSE(leer_id(malo));
    }
    // The numbers arrive as 3, 1 and come out sorted, so callers can compare lists without caring
    // about the order they were sent in.
    const auto h = leer_humanos({Variant(Array{Variant(3), Variant(1)}), Variant(false)});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->humanos, (std::vector<int>{1, 3}));
    EXPECT_FALSE(h->con_ia);
    EXPECT_FALSE(leer_humanos({Variant(Array{Variant(1)}), Variant(0)}));
    EXPECT_FALSE(leer_humanos({Variant(Array{Variant(0)}), Variant(true)}));
    EXPECT_EQ(leer_rechazo({Variant("LLENA")}), "LLENA");
    EXPECT_FALSE(leer_rechazo({Variant(3)}));
}

TEST(MensajesDesafio, PositionsMustBeFiniteAndPaired) {
    // The third argument is a flat list read two by two: 100, 5, -1, 0 gives the pairs (100, 5)
    // and (-1, 0).
    const auto e = leer_estado_anfitrion(
        {Variant(3), Variant(12.5), Variant(Array{Variant(100.0), Variant(5.0), Variant(-1.0), Variant(0.0)})});
    ASSERT_TRUE(e);
    ASSERT_EQ(e->caballos.size(), 2u);
    EXPECT_EQ(e->caballos[0], std::make_pair(100.0, 5.0));
    EXPECT_EQ(e->caballos[1].first, -1.0);  // a missing router, skipped by the receiver
    // One pair more than NUMERO_MAXIMO. The length is kept even and the values ordinary, so that
    // the refusal comes from the size and not from an unpaired number.
    Array demasiados(2 * NUMERO_MAXIMO + 2, Variant(1.0));
    // One bad number anywhere in the list drops the whole state, not just its pair. The rows with
    // an empty list isolate the first two arguments: text for the first, or NaN or a negative for
    // the second.
    const Array malos[] = {
        {Variant(3), Variant(1.0), Variant(Array{Variant(1.0)})},
        {Variant(3), Variant(1.0), Variant(Array{Variant(NaN), Variant(0.0)})},
        {Variant(3), Variant(1.0), Variant(Array{Variant(1.0), Variant(INF)})},
        {Variant(3), Variant(1.0), Variant(Array{Variant("1"), Variant(0.0)})},
        {Variant(3), Variant(1.0), Variant(Array{Variant(1.0), Variant(2e5)})},
        {Variant(3), Variant(NaN), Variant(Array{})},
        {Variant(3), Variant(-1.0), Variant(Array{})},
        {Variant("3"), Variant(1.0), Variant(Array{})},
        {Variant(3), Variant(1.0), Variant(demasiados)},
        {Variant(3), Variant(1.0)},
    };
    for (size_t i = 0; i < std::size(malos); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(leer_estado_anfitrion(malos[i]));
    }
    const auto g = leer_estado_invitado({Variant(3), Variant(2.0), Variant(400.0), Variant(8.0)});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->off, 400.0);
    EXPECT_FALSE(leer_estado_invitado({Variant(3), Variant(2.0), Variant(NaN), Variant(8.0)}));
    // A guest reports a single horse, its own, so a negative place has no meaning here, unlike the
    // -1 accepted in the host's list.
    EXPECT_FALSE(leer_estado_invitado({Variant(3), Variant(2.0), Variant(-4.0), Variant(8.0)}));
    EXPECT_FALSE(leer_estado_invitado({Variant(3), Variant(2.0), Variant(400.0), Variant(true)}));
}

TEST(MensajesDesafio, GesturesAreOfTwoKinds) {
    EXPECT_EQ(leer_gesto_invitado({Variant(1), Variant("latigo")})->tipo, "latigo");
    EXPECT_EQ(leer_gesto({Variant(1), Variant(4), Variant("arreo")})->n, 4);
    EXPECT_FALSE(leer_gesto_invitado({Variant(1), Variant("salto")}));
    // Horse numbers start at 1 and must be integers, so 0 and 4.5 are both refused although the
    // gesture itself is a known one.
    EXPECT_FALSE(leer_gesto({Variant(1), Variant(0), Variant("arreo")}));
    EXPECT_FALSE(leer_gesto({Variant(1), Variant(4.5), Variant("arreo")}));
}

// A look with all nine fields, some at their upper limit: diseno_cuerpo 11 passes while the cases
// below refuse 12. Colours mix capitals and small letters because both are accepted.
Dictionary sedas_validas() {
    Dictionary d;
    d.set("color_1", "6d1a2a");
    d.set("color_2", "D4AF37");
    d.set("diseno_cuerpo", 11);
    d.set("diseno_mangas", 3);
    d.set("mangas_color_2", true);
    d.set("cantidad_diseno", 5.0);
    d.set("color_casco", "d4af37");
    d.set("raza", "arabe");
    d.set("pelaje", 11);
    return d;
}

TEST(MensajesDesafio, LooksAreTheNineKnownFieldsInRange) {
    ASSERT_TRUE(leer_sedas(Variant(sedas_validas())));
    EXPECT_TRUE(leer_sedas(Variant(Dictionary{})));  // nothing known of that rider
    struct Caso {
        const char* clave;
        Variant valor;
    };
    // Colours need exactly six hexadecimal digits as text, without a leading #. The last row adds
    // a key instead of replacing one: an unknown field is enough to refuse a look whose nine known
    // fields are all valid.
    const Caso casos[] = {
        {"color_1", Variant("#6d1a2a")}, {"color_1", Variant("6d1a2")},   {"color_2", Variant("zzzzzz")},
        {"color_casco", Variant(0xffffff)}, {"diseno_cuerpo", Variant(12)}, {"diseno_mangas", Variant(-1)},
        {"mangas_color_2", Variant(1)},  {"cantidad_diseno", Variant(NaN)}, {"cantidad_diseno", Variant(1e9)},
        {"raza", Variant("unicornio")}, {"pelaje", Variant(1.5)},           {"apodo", Variant("x")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        Dictionary d = sedas_validas();
        d.set(c.clave, c.valor);
        EXPECT_FALSE(leer_sedas(Variant(d)));
    }
    Dictionary tabla;
    tabla.set(1, sedas_validas());
    tabla.set(2, sedas_validas());
    const auto t = leer_tabla_sedas({Variant(tabla)});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size(), 2u);
    // Two good looks do not save the table: a single bad entry, here a design number sent as text,
    // makes the reader return nothing.
    Dictionary con_mala = tabla;
    Dictionary mala = sedas_validas();
    mala.set("diseno_cuerpo", "3");
    con_mala.set(3, mala);
    EXPECT_FALSE(leer_tabla_sedas({Variant(con_mala)}));
    Dictionary texto_como_numero;
    texto_como_numero.set("1", sedas_validas());
    EXPECT_FALSE(leer_tabla_sedas({Variant(texto_como_numero)}));
    // An empty look is accepted on its own, as checked above, so what is refused here is a table
    // that reaches seventeen entries.
    Dictionary enorme;
    for (int i = 1; i <= 17; ++i) {
        enorme.set(i, Dictionary{});
    }
    EXPECT_FALSE(leer_tabla_sedas({Variant(enorme)}));
}

}  // namespace
}  // namespace zrv

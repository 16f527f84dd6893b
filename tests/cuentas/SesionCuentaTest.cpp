// What the account manager leaves on disk and in the log: the refresh token only in the secret
// store, never in the session file or a log line (nor the password, the ID token or the API
// key); an older plain-text session file read and protected at once; a damaged session file
// kept aside, never silently replaced; a secret store that refuses the token.
#include "tests/cuentas/BancoCuentas.h"

#include "engine/os/FileSecretStore.h"
#include "engine/storage/ConfigFile.h"
#include "engine/ui/LineEdit.h"

#include <fstream>
#include <iterator>

namespace zrv::prueba {
namespace {

using Sesion = BancoCuentas;

std::string leer(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void escribir(const std::string& ruta, const std::string& texto) {
    std::ofstream(ruta, std::ios::binary) << texto;
}

// Every file under the folder that holds `secreto`.
std::vector<std::string> archivos_con(const std::string& dir, const std::string& secreto) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && leer(e.path()).find(secreto) != std::string::npos) {
            out.push_back(e.path().filename().string());
        }
    }
    return out;
}

TEST_F(Sesion, CredentialsAreNeverOnDiskInClearNorInTheLog) {
    ZRV_CON_EMULADOR();
    const std::string contrasena = "clave-muy-secreta-42";
    lanzar();
    const std::string correo = registrar_nuevo(contrasena);
    teclear(*ventana().campo_seudonimo(), "Ana Luz");
    ventana().boton_confirmar()->activate();
    ASSERT_TRUE(esperar([&] { return gestor->sesion_activa; }));
    const std::string renovacion =
        engine::FileSecretStore(dir).get(SesionCuenta::SECRETO).value_or("");
    ASSERT_FALSE(renovacion.empty());
    lanzar();  // and a refresh at the next launch
    ASSERT_TRUE(esperar([&] { return gestor->sesion_activa; }));
    const std::string renovacion_nueva =
        engine::FileSecretStore(dir).get(SesionCuenta::SECRETO).value_or("");

    std::vector<std::string> tokens;
    for (const auto& p : servidor->registro()) {
        const std::string a = p["autorizacion"];
        if (!a.empty()) {
            tokens.push_back(a.substr(7));
        }
    }
    ASSERT_GE(tokens.size(), 3u);  // document, pseudonym, document after the refresh
    std::vector<std::string> secretos = {renovacion, renovacion_nueva, contrasena,
                                         "clave-de-prueba"};
    secretos.insert(secretos.end(), tokens.begin(), tokens.end());
    for (const std::string& s : secretos) {
        SCOPED_TRACE(s.substr(0, 12));
        EXPECT_TRUE(archivos_con(dir, s).empty());
        for (const std::string& l : lineas) {
            EXPECT_EQ(l.find(s), std::string::npos) << l;
        }
    }
    EXPECT_FALSE(lineas.empty());
    engine::ConfigFile f;
    ASSERT_EQ(f.load(ruta(GestorCuentas::ARCHIVO_SESION)), engine::LoadResult::Ok);
    EXPECT_EQ(f.section_keys("sesion"), (std::vector<std::string>{"uid"}));
    EXPECT_EQ(f.get_value("sesion", "uid").as_string(), gestor->uid);
    (void)correo;
}

TEST_F(Sesion, APlainTextSessionFileIsReadThenRewrittenProtected) {
    ZRV_CON_EMULADOR();
    const std::string correo = correo_nuevo();
    const nlohmann::json cuenta = emulador().crear(correo, "secreto1");
    const std::string uid = cuenta["localId"];
    const std::string token = cuenta["refreshToken"];
    servidor->documento(uid, "Ana", true);
    escribir(ruta(GestorCuentas::ARCHIVO_SESION),
             "[sesion]\n\nuid=\"" + uid + "\"\nrenovacion=\"" + token + "\"\n");

    lanzar();
    // At once, before the refresh has even been answered.
    EXPECT_TRUE(archivos_con(dir, token).empty());
    EXPECT_EQ(engine::FileSecretStore(dir).get(SesionCuenta::SECRETO), token);
    EXPECT_FALSE(ventana().abierta());
    ASSERT_TRUE(esperar_libre());
    EXPECT_EQ(ultimo_evento(), "iniciada " + uid + " Ana");
}

TEST_F(Sesion, ADamagedSessionFileIsKeptAsideNotReplaced) {
    struct Caso {
        const char* que;
        std::function<void(const std::string&)> danar;
    };
    const Caso casos[] = {
        {"lines that do not parse",
         [](const std::string& r) {
             escribir(r, "[sesion\nuid=sin comillas\n\x01\x02");
         }},
        {"not a file at all",
         [](const std::string& r) {
             std::filesystem::create_directories(r + "/dentro");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string archivo = ruta(GestorCuentas::ARCHIVO_SESION);
        c.danar(archivo);
        const bool era_archivo = std::filesystem::is_regular_file(archivo);
        const std::string antes = era_archivo ? leer(archivo) : "";

        lanzar([&](GestorCuentas& g) { g.url_identidad = servidor->url(); });
        EXPECT_FALSE(gestor->hay_renovacion());
        EXPECT_TRUE(ventana().abierta());  // no session: sign in
        ASSERT_TRUE(std::filesystem::exists(archivo + ".bad"));
        if (era_archivo) {
            EXPECT_EQ(leer(archivo + ".bad"), antes);
        }
        EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [](const std::string& l) {
            return l.find("kept aside as") != std::string::npos;
        }));

        // A grant writes a new session file; what was kept aside stays as it was.
        servidor->guion("/v1/accounts:signInWithPassword", 200,
                        {{"localId", "u1"},
                         {"idToken", token_sin_firma("u1", 4e9)},
                         {"refreshToken", "r1"},
                         {"expiresIn", "3600"}});
        gestor->iniciar_sesion("a@b.com", "secreto1");
        ASSERT_TRUE(esperar_libre());
        EXPECT_TRUE(std::filesystem::is_regular_file(archivo));
        if (era_archivo) {
            EXPECT_EQ(leer(archivo + ".bad"), antes);
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(archivo + ".bad/dentro"));
        }

        // Damaged again at a later launch: kept under a new name, the first copy untouched.
        escribir(archivo, "basura sin igual\n");
        lanzar([&](GestorCuentas& g) { g.url_identidad = servidor->url(); });
        EXPECT_EQ(leer(archivo + ".bad1"), "basura sin igual\n");
    }
}

// A store that keeps nothing (a locked keyring, a read-only disk).
struct AlmacenQueRechaza final : engine::SecretStore {
    std::optional<std::string> get(const std::string&) override { return std::nullopt; }
    bool put(const std::string&, const std::string&) override { return false; }
    bool erase(const std::string&) override { return true; }
};

TEST_F(Sesion, WhenTheStoreRefusesTheTokenItIsNotWrittenInClearInstead) {
    secretos = [](const std::string&) {
        return std::make_unique<AlmacenQueRechaza>();
    };
    lanzar([&](GestorCuentas& g) { g.url_identidad = servidor->url(); });
    servidor->guion("/v1/accounts:signInWithPassword", 200,
                    {{"localId", "u1"},
                     {"idToken", token_sin_firma("u1", 4e9)},
                     {"refreshToken", "token-de-renovacion-r1"},
                     {"expiresIn", "3600"}});
    gestor->iniciar_sesion("a@b.com", "secreto1");
    ASSERT_TRUE(esperar_libre());
    EXPECT_TRUE(gestor->hay_renovacion());  // the session goes on while the game runs
    EXPECT_TRUE(archivos_con(dir, "token-de-renovacion-r1").empty());
    EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [](const std::string& l) {
        return l.find("secret store refused") != std::string::npos;
    }));
}

}  // namespace
}  // namespace zrv::prueba

/*
 * Loads, saves and erases the stored session, split between a config file with the user id and the
 * secret store with the refresh token. cargar reads the file first and asks the store only when a
 * file was there, moving a token found in the file over to the store on the way. It and guardar
 * both write through escribir_archivo, which starts from an empty config, so a rewritten file
 * holds the user id and nothing else.
 */
#include "online/GestorCuentasSesion.h"

#include "engine/core/Log.h"
#include "engine/os/OS.h"
#include "engine/storage/ConfigFile.h"
#include "engine/storage/Files.h"

#include <filesystem>

namespace zrv {

namespace {

constexpr const char* TAG = "ZRV-Cuentas";

// A value stored with another type, such as a number or a bool, reads as "" and is not converted.
std::string texto_guardado(const engine::ConfigFile& archivo, const char* clave) {
    const engine::Variant v = archivo.get_value(SesionCuenta::SECCION, clave);
    return v.type() == engine::Variant::Type::String ? v.as_string() : std::string();
}

}  // namespace

std::string apartar_archivo(const std::string& ruta) {
    // With ruta.bad and ruta.bad1 both taken, the loop settles on ruta.bad2.
    std::string aparte = ruta + ".bad";
    for (int i = 1; engine::file_exists(aparte); ++i) {
        aparte = ruta + ".bad" + std::to_string(i);
    }
    std::error_code error;
    std::filesystem::rename(ruta, aparte, error);
    if (!error) {
        return aparte;
    }
    // Copying leaves the damaged file in place as well. The empty result on failure is what stops
    // cargar from writing over the only copy.
    const std::optional<std::string> texto = engine::read_file(ruta);
    return texto && engine::write_file_atomic(aparte, *texto) ? aparte : std::string();
}

SesionCuenta::SesionCuenta(std::string ruta, engine::OS& os) : ruta_(std::move(ruta)), os_(os) {}

bool SesionCuenta::existe() const {
    return engine::file_exists(ruta_);
}

SesionGuardada SesionCuenta::cargar() {
    engine::ConfigFile archivo;
    const engine::LoadResult r = archivo.load(ruta_);
    if (r == engine::LoadResult::Missing) {
        return {};
    }
    const bool danado = r == engine::LoadResult::Corrupt || r == engine::LoadResult::Unreadable;
    if (danado) {
        const std::string aparte = apartar_archivo(ruta_);
        engine::log_warn(TAG, aparte.empty()
                                  ? "cuenta_zrv.cfg is damaged and could not be kept aside"
                                  : "cuenta_zrv.cfg is damaged; kept aside as " + aparte);
        if (r == engine::LoadResult::Unreadable || aparte.empty()) {
            return {};  // nothing usable, and nothing is written over a file we could not keep
        }
    }
    SesionGuardada s;
    s.uid = texto_guardado(archivo, CLAVE_UID);
    const std::string en_claro = texto_guardado(archivo, CLAVE_RENOVACION);
    if (!en_claro.empty()) {
        s.renovacion = en_claro;
        if (os_.secrets().put(SECRETO, en_claro)) {
            escribir_archivo(s.uid);  // the token is protected now: out of the file at once
        } else {
            engine::log_warn(
                TAG, "the secret store refused the stored session; the file is left as it was");
        }
        return s;
    }
    // A store without the secret gives "", so the result can carry a uid and still mean that no
    // session is stored.
    s.renovacion = os_.secrets().get(SECRETO).value_or(std::string());
    if (danado && !s.renovacion.empty()) {
        escribir_archivo(s.uid);  // the lines that parsed, so the next launch finds the session
    }
    return s;
}

bool SesionCuenta::guardar(const std::string& uid, const std::string& renovacion) {
    const bool protegida = os_.secrets().put(SECRETO, renovacion);
    if (!protegida) {
        engine::log_warn(TAG,
                         "the secret store refused the session; it lasts until the game closes");
    }
    // The file is written even when the store refused the token; with the operands swapped, &&
    // would skip that write.
    return escribir_archivo(uid) && protegida;
}

bool SesionCuenta::escribir_archivo(const std::string& uid) {
    engine::ConfigFile archivo;
    archivo.set_value(SECCION, CLAVE_UID, engine::Variant(uid));
    if (!archivo.save(ruta_)) {
        engine::log_warn(TAG, "cuenta_zrv.cfg could not be written");
        return false;
    }
    return true;
}

void SesionCuenta::borrar() {
    if (engine::file_exists(ruta_) && !engine::remove_file(ruta_)) {
        engine::log_warn(TAG, "cuenta_zrv.cfg could not be deleted");
    }
    // Runs whether or not the file could be deleted, so a failed deletion does not keep the token
    // in the store.
    os_.secrets().erase(SECRETO);
}

}  // namespace zrv

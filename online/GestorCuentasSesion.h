// Where the account manager keeps a session between launches: the user id in the session file
// cuenta_zrv.cfg ([sesion] uid) and the refresh token, a credential, in the user's secret store
// under the same section and key, never in the file. A file from an older build that still
// holds the token in clear is read, and rewritten without it once the store has taken it. A
// file that is damaged or cannot be read is kept aside under a new name before anything is
// written in its place.
#pragma once

#include <string>

namespace engine {
class OS;
}

namespace zrv {

struct SesionGuardada {
    std::string uid;
    std::string renovacion;  // "" when no session is stored
};

class SesionCuenta {
public:
    static constexpr const char* SECCION = "sesion";
    static constexpr const char* CLAVE_UID = "uid";
    static constexpr const char* CLAVE_RENOVACION = "renovacion";
    static constexpr const char* SECRETO = "cuenta_zrv.cfg/sesion/renovacion";

    // The store is opened only when a session file exists or one is written.
    SesionCuenta(std::string ruta, engine::OS& os);

    SesionGuardada cargar();
    // Writes the file whole and the token into the store; false when the store refused the
    // token (it then lasts only as long as the game runs) or the file could not be written.
    bool guardar(const std::string& uid, const std::string& renovacion);
    void borrar();
    bool existe() const;

private:
    bool escribir_archivo(const std::string& uid);

    std::string ruta_;
    engine::OS& os_;
};

// Moves a damaged file to "<ruta>.bad" (or .bad1, .bad2 ... never over an earlier one), or
// copies it there when it cannot be moved; the name it went to, "" when neither worked.
std::string apartar_archivo(const std::string& ruta);

}  // namespace zrv

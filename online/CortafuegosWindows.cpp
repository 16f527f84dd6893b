/*
 * Builds the PowerShell call that lets the game's two UDP ports through the Windows firewall, and
 * remembers for each executable whether that was done. The rule's script is encoded and wrapped in
 * a second command that asks for elevation; the result is an argument list for the caller to run,
 * as nothing here starts a process. The record is a flag in a config file, read by regla_pendiente
 * and written by anotar_regla, and both must be given the same key.
 */
#include "online/CortafuegosWindows.h"

#include "engine/core/Log.h"
#include "engine/os/Hash.h"
#include "engine/storage/ConfigFile.h"

#include <algorithm>
#include <cstdint>

namespace zrv {

namespace {

// UTF-8 to code points; a broken byte becomes U+FFFD.
std::vector<char32_t> puntos_de_codigo(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: C3 shifted right by 5 is 6, so two
        // bytes. A stray continuation byte gives 0.
        size_t largo = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (largo == 0 || i + largo > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = largo == 1 ? c : largo == 2 ? (c & 0x1F) : largo == 3 ? (c & 0x0F) : (c & 0x07);
        bool bien = true;
        for (size_t k = 1; k < largo; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            bien = bien && (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        out.push_back(bien ? cp : 0xFFFD);
        // After a bad sequence only one byte is skipped, so a good character behind it survives:
        // C3 41 gives U+FFFD and then "A".
        i += bien ? largo : 1;
    }
    return out;
}

std::string base64(const std::string& bytes) {
    static constexpr char ALFABETO[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k) {
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (size_t k = 0; k < 4; ++k) {
            // n input bytes fill n + 1 letters and the rest is padding: the single byte 41 gives
            // "QQ==".
            out.push_back(k <= n ? ALFABETO[(v >> (18 - 6 * k)) & 0x3F] : '=');
        }
    }
    return out;
}

}  // namespace

std::string literal_powershell(std::string_view texto) {
    std::string out = "'";
    for (char c : texto) {
        out.push_back(c);
        // Inside single quotes PowerShell expands nothing, and a doubled quote stands for one:
        // D'Oro becomes 'D''Oro'.
        if (c == '\'') {
            out.push_back('\'');
        }
    }
    out.push_back('\'');
    return out;
}

std::string comando_codificado(std::string_view utf8) {
    std::string utf16;
    for (char32_t cp : puntos_de_codigo(utf8)) {
        auto unidad = [&utf16](std::uint32_t u) {
            // Low byte first, since -EncodedCommand expects base64 of little-endian UTF-16.
            utf16.push_back(static_cast<char>(u & 0xFF));
            utf16.push_back(static_cast<char>((u >> 8) & 0xFF));
        };
        if (cp >= 0x10000) {
            // Code points past FFFF need a surrogate pair: 1F40E less 10000 is F40E, which splits
            // into D83D and DC0E.
            const std::uint32_t v = cp - 0x10000;
            unidad(0xD800 + (v >> 10));
            unidad(0xDC00 + (v & 0x3FF));
        } else {
            unidad(cp);
        }
    }
    return base64(utf16);
}

std::string ruta_windows(std::string_view ruta) {
    std::string r(ruta);
    std::replace(r.begin(), r.end(), '/', '\\');
    return r;
}

std::string comando_regla(const std::string& ejecutable, int puerto_juego, int puerto_busqueda) {
    const std::string nombre = literal_powershell(NOMBRE_REGLA);
    // The old rule goes first because creating one with the same display name would add a second.
    // SilentlyContinue lets the first run pass, when there is nothing to remove; for the other
    // errors Stop leads to the catch and exit code 1.
    return "$ErrorActionPreference = 'Stop'; try { "
           "Remove-NetFirewallRule -DisplayName " + nombre + " -ErrorAction SilentlyContinue; "
           "New-NetFirewallRule -DisplayName " + nombre + " -Direction Inbound -Action Allow "
           "-Program " + literal_powershell(ruta_windows(ejecutable)) + " -Protocol UDP -LocalPort " +
           std::to_string(puerto_juego) + "," + std::to_string(puerto_busqueda) +
           " -Profile Private,Domain | Out-Null; exit 0 } catch { exit 1 }";
}

std::vector<std::string> argumentos_cortafuegos(const std::string& ejecutable, int puerto_juego,
                                                int puerto_busqueda) {
    // Base64 contains no quotes or spaces, so the script fits between the outer command's single
    // quotes without more escaping.
    const std::string elevado = comando_codificado(comando_regla(ejecutable, puerto_juego, puerto_busqueda));
    // -PassThru hands back the elevated process, so a refused elevation or a failed rule is
    // the exit code and never reads as success.
    const std::string lanzar =
        "$p = Start-Process -FilePath 'powershell.exe' -ArgumentList "
        "'-NoProfile','-ExecutionPolicy','Bypass','-EncodedCommand','" + elevado +
        "' -Verb RunAs -Wait -WindowStyle Hidden -PassThru; exit $p.ExitCode";
    return {"powershell.exe", "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", lanzar};
}

// The hash covers the path exactly as given, so a moved game, or the same path spelt with other
// slashes, counts as a new executable.
std::string clave_cortafuegos(const std::string& ejecutable) { return engine::md5_hex(ejecutable); }

bool regla_pendiente(const std::string& archivo_red, const std::string& clave) {
    engine::ConfigFile archivo;
    const engine::LoadResult r = archivo.load(archivo_red);
    if (r != engine::LoadResult::Ok && r != engine::LoadResult::Corrupt) {
        return true;
    }
    const engine::Variant v = archivo.get_value(SECCION_CORTAFUEGOS, clave, false);
    // Only a stored boolean true settles it; an absent key or a value of another type leaves the
    // rule pending.
    return !(v.type() == engine::Variant::Type::Bool && v.as_bool());
}

bool anotar_regla(const std::string& archivo_red, const std::string& clave) {
    engine::ConfigFile archivo;
    const engine::LoadResult r = archivo.load(archivo_red);
    // Saving after a failed read could wipe the file's other settings. A missing file goes on and
    // is created by the save.
    if (r == engine::LoadResult::Corrupt || r == engine::LoadResult::Unreadable) {
        engine::log_warn("ZRV-Desafio", "red_zrv.cfg damaged or unreadable: left as it is, the "
                                        "firewall will be asked again next time");
        return false;
    }
    archivo.set_value(SECCION_CORTAFUEGOS, clave, true);
    return archivo.save(archivo_red);
}

}  // namespace zrv

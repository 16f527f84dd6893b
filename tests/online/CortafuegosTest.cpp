// The Windows firewall step as the program runner receives it, and its record.
#include "online/CortafuegosWindows.h"

#include "engine/os/Hash.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace zrv {
namespace {

// What PowerShell gets back from -EncodedCommand: base64, then UTF-16LE.
std::u16string decodificar(const std::string& b64) {
    static const std::string ALFABETO = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    // At most 12 bits are pending at once, so older bits can shift out of the top of the
    // accumulator without changing the result. "QQA=" feeds in 16, 16 and 0: the second letter
    // completes 0x41, the third completes 0x00, and the two leftover bits are dropped at the
    // padding.
    std::uint32_t acumulado = 0;
    int bits = 0;
    for (char c : b64) {
        if (c == '=') {
            break;
        }
        acumulado = (acumulado << 6) | static_cast<std::uint32_t>(ALFABETO.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((acumulado >> bits) & 0xFF));
        }
    }
    std::u16string texto;
    // Bytes pair up low one first, so 0x41 0x00 becomes 'A'. Going through unsigned char keeps a
    // byte above 0x7F from being sign-extended over its partner.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        texto.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return texto;
}

// Puts the expected text in the same encoding as the decoded command, so that find compares like
// with like. The é of the path, bytes C3 A9, becomes (3 << 6) | 0x29 = 0xE9.
std::u16string utf16(const std::string& ascii_o_utf8) {
    std::u16string r;
    for (size_t i = 0; i < ascii_o_utf8.size();) {
        const auto c = static_cast<unsigned char>(ascii_o_utf8[i]);
        if (c < 0x80) {
            r.push_back(c);
            ++i;
        } else {  // two-byte sequences are all these tests use
            r.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (ascii_o_utf8[i + 1] & 0x3F)));
            i += 2;
        }
    }
    return r;
}

TEST(Cortafuegos, TheRunnerGetsAPowerShellThatWaitsForTheElevatedOneAndPassesItsResult) {
    const std::string exe = "C:/Users/José O'Neil/100% juegos/zorventa.exe";
    const std::vector<std::string> argv = argumentos_cortafuegos(exe, 45100, 45101);
    ASSERT_EQ(argv.size(), 6u);
    EXPECT_EQ(argv[0], "powershell.exe");
    EXPECT_EQ((std::vector<std::string>(argv.begin() + 1, argv.begin() + 5)),
              (std::vector<std::string>{"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command"}));
    const std::string& lanzar = argv[5];
    // -PassThru makes Start-Process return the process object and -Wait holds the outer shell
    // until that process ends; without both, $p.ExitCode would have no final result to pass on.
    for (const char* parte : {"Start-Process -FilePath 'powershell.exe'", "-Verb RunAs", "-Wait",
                              "-WindowStyle Hidden", "-PassThru", "exit $p.ExitCode", "'-EncodedCommand','"}) {
        SCOPED_TRACE(parte);
        EXPECT_NE(lanzar.find(parte), std::string::npos);
    }
    // The searched text is 19 characters long, so a lands on the first base64 character. The
    // payload runs up to the next single quote, a character base64 does not use.
    const size_t a = lanzar.find("'-EncodedCommand','") + 19;
    const std::u16string elevado = decodificar(lanzar.substr(a, lanzar.find('\'', a) - a));
    // The path, with back slashes, as one PowerShell literal: quotes doubled, nothing expanded.
    EXPECT_NE(elevado.find(utf16("-Program 'C:\\Users\\José O''Neil\\100% juegos\\zorventa.exe'")),
              std::u16string::npos);
    EXPECT_NE(elevado.find(utf16("Remove-NetFirewallRule -DisplayName 'Zorventa'")), std::u16string::npos);
    EXPECT_NE(elevado.find(utf16("-Protocol UDP -LocalPort 45100,45101 -Profile Private,Domain")),
              std::u16string::npos);
    EXPECT_NE(elevado.find(utf16("exit 0 } catch { exit 1 }")), std::u16string::npos);
    EXPECT_EQ(comando_codificado("A"), "QQA=");
    EXPECT_EQ(literal_powershell("it's"), "'it''s'");
}

TEST(Cortafuegos, TheRuleIsRecordedOncePerExecutablePath) {
    // The process id keeps two simultaneous runs of the tests from sharing one record.
    const auto carpeta = std::filesystem::temp_directory_path() / ("zrv_cortafuegos_" + std::to_string(::getpid()));
    std::filesystem::create_directories(carpeta);
    const std::string archivo = (carpeta / ARCHIVO_RED).string();
    const std::string clave = clave_cortafuegos("C:\\juegos\\zorventa.exe");
    EXPECT_EQ(clave, engine::md5_hex("C:\\juegos\\zorventa.exe"));
    EXPECT_TRUE(regla_pendiente(archivo, clave));  // no file yet
    ASSERT_TRUE(anotar_regla(archivo, clave));
    EXPECT_FALSE(regla_pendiente(archivo, clave));
    EXPECT_TRUE(regla_pendiente(archivo, clave_cortafuegos("D:\\otra\\zorventa.exe")));
    EXPECT_NE(engine::read_file(archivo)->find("[firewall]"), std::string::npos);

    // A damaged file is never written over.
    const std::string danado = "[firewall\n" + clave + "=\n";
    ASSERT_TRUE(engine::write_file_atomic(archivo, danado));
    EXPECT_FALSE(anotar_regla(archivo, clave));
    EXPECT_EQ(*engine::read_file(archivo), danado);
    std::filesystem::remove_all(carpeta);
}

}  // namespace
}  // namespace zrv

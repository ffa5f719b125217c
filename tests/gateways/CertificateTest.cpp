// TLS against a real FTP server whose certificate the test CA (all the system trusts in the
// namespace in_test_ca_namespace.sh makes) issued, or did not: the line names why a
// certificate is refused and shows it; a success warns of one that ends soon; the listings go
// over a protected data connection.
#include "gateways/GatewayCheck.h"

#include "tests/common/FtpServer.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

const std::string Password = "s3cr3t-Pass";

std::string certificateFile(const std::string& name)
{
    const char* folder = std::getenv("VELNOR_TEST_CERTS");
    return std::string(folder ? folder : "") + "/" + name + ".pem";
}

struct Tls {
    const char* Certificate;
    bool WithUser;
    GatewayResult::Outcome Result;
    const char* Said; // a pattern for the text after "GW1 127.0.0.1:<port>: "
};

// Subject, issuer, end and fingerprint as the line shows them.
#define SHOWN(name, issuer)                                                                                         \
    "\\(konu: CN ?= ?gateway-" name ", veren: CN ?= ?" issuer ", bitiş: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} " \
    "UTC, SHA-256: ([0-9A-F]{2}:){31}[0-9A-F]{2}\\)"

// The server lists only over a protected data connection (PROT P).
#define LISTED "alınacak dizin \\(in/, 2 ad\\), gönderilecek dizin \\(/out/, boş\\)"

const Tls Cases[] = {
    {"good", true, GatewayResult::Passed,
     "başarılı: bağlantı, karşılama, TLS, giriş \\(EDI01\\), " LISTED},
    {"good", false, GatewayResult::Passed,
     "başarılı: bağlantı, karşılama \\(220 pyftpdlib [0-9.]+ ready.\\), TLS; kullanıcı seçilmedi, giriş denenmedi"},
    {"soon", true, GatewayResult::Passed,
     "başarılı: bağlantı, karşılama, TLS, giriş \\(EDI01\\), " LISTED "; uyarı: sunucunun sertifikası (9|10) gün içinde sona eriyor " SHOWN(
         "soon", "Velnor Test CA")},
    {"untrusted", true, GatewayResult::Failed,
     "TLS kurulamadı: sunucunun sertifikası güvenilir bir makamca verilmemiş " SHOWN("untrusted", "Rogue CA")},
    {"othername", true, GatewayResult::Failed,
     "TLS kurulamadı: sunucunun sertifikası başka bir ada verilmiş \\(127.0.0.1 için değil\\) " SHOWN(
         "othername", "Velnor Test CA")},
    {"expired", false, GatewayResult::Failed,
     "TLS kurulamadı: sunucunun sertifikası süresi dolmuş " SHOWN("expired", "Velnor Test CA")},
    {"future", true, GatewayResult::Failed,
     "TLS kurulamadı: sunucunun sertifikası henüz geçerli değil \\(başlangıç: [0-9-]+ [0-9:]+ UTC\\) " SHOWN(
         "future", "Velnor Test CA")},
};

TEST(Certificate, eachRefusalIsNamedWithTheCertificateAndAnEndingOneIsWarnedOf)
{
    ASSERT_NE(std::getenv("VELNOR_TEST_CERTS"), nullptr) << "run through in_test_ca_namespace.sh";
    TempDir root;
    std::filesystem::create_directories(root.fsPath() / "in");
    std::filesystem::create_directories(root.fsPath() / "out");
    for (const char* name : {"a.edi", "b.edi"})
        std::ofstream(root.fsPath() / "in" / name) << "UNB";
    for (const Tls& c : Cases) {
        SCOPED_TRACE(std::string(c.Certificate) + (c.WithUser ? " with a user" : " without a user"));
        FtpServer server(root.path(), "EDI01", Password, certificateFile(c.Certificate));
        GatewayCheckRequest r;
        r.Addresses = {"127.0.0.1", "", "", "", ""};
        r.Port = std::to_string(server.port());
        r.AlinacakDizin = "in/";
        r.GonderilecekDizin = "/out/";
        r.Tls = true;
        if (c.WithUser)
            r.User = GatewayCheckRequest::Login{"EDI01", Password};

        GatewayResult result = checkGateways(r)[0];

        EXPECT_EQ(result.Result, c.Result);
        std::string said = result.Text.substr(result.Text.find(": ") + 2);
        EXPECT_TRUE(std::regex_match(said, std::regex(c.Said))) << said;
    }
}

} // namespace

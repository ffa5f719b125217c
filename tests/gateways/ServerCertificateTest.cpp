// A certificate as the FTP library describes it, in the fields of its OpenSSL build and of its
// Windows (Schannel) build, and the fingerprint the operator reads out to a gateway's.
#include "gateways/ServerCertificate.h"
#include "gateways/Sha256.h"

#include <gtest/gtest.h>

namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : digest)
        text += std::string{digits[b >> 4], digits[b & 15]};
    return text;
}

TEST(Sha256, knownAnswers)
{
    // FIPS 180-4's examples, and lengths around a block's padding.
    EXPECT_EQ(hex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hex(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hex(sha256(std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// "abc" as a certificate's bytes: its fingerprint is SHA-256("abc").
const std::string Pem = "-----BEGIN CERTIFICATE-----\nYWJj\n-----END CERTIFICATE-----\n";
const std::string AbcFingerprint = "BA:78:16:BF:8F:01:CF:EA:41:41:40:DE:5D:AE:22:23:B0:03:61:A3:96:17:7A:9C:B4:10:"
                                   "FF:61:F2:00:15:AD";

TEST(ServerCertificate, readsTheFieldsOfEitherBuildOfTheLibrary)
{
    using namespace std::chrono;
    const sys_seconds start = sys_days(2026y / 12 / 1) + 8h + 30min;
    const sys_seconds end = sys_days(2027y / 1 / 5) + 23h + 59min + 59s;
    const std::vector<std::vector<std::string>> builds = {
        {"Subject:CN = gw.example", "Issuer:CN = Test CA", "Version:2", "Start date:Dec  1 08:30:00 2026 GMT",
         "Expire date:Jan  5 23:59:59 2027 GMT", "Cert:" + Pem},
        {"Subject:CN=gw.example", "Issuer:CN=Test CA", "Start date:2026-12-01 08:30:00 GMT",
         "Expire date:2027-01-05 23:59:59 GMT", "Cert:" + Pem},
    };
    for (const auto& fields : builds) {
        std::optional<ServerCertificate> c = certificateFrom(fields);
        ASSERT_TRUE(c);
        EXPECT_NE(c->Subject.find("gw.example"), std::string::npos);
        EXPECT_NE(c->Issuer.find("Test CA"), std::string::npos);
        EXPECT_EQ(c->Start, start);
        EXPECT_EQ(c->End, end);
        EXPECT_EQ(c->Fingerprint, AbcFingerprint);
        EXPECT_EQ(shownTime(*c->End), "2027-01-05 23:59 UTC");
    }
    EXPECT_FALSE(certificateFrom({"Subject:CN = gw.example"})); // no bytes, no fingerprint
}

} // namespace

// The data connection each directory is listed over: the names counted, a server behind
// NAT naming its private address, a passive port nobody listens on, one never answered.
#include "gateways/GatewayCheck.h"

#include "tests/common/FtpServer.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

GatewayCheckRequest requestFor(const ServerProcess& server)
{
    GatewayCheckRequest r;
    r.Addresses = {"127.0.0.1", "", "", "", ""};
    r.Port = std::to_string(server.port());
    r.AlinacakDizin = "/in";
    r.GonderilecekDizin = "/out";
    r.User = GatewayCheckRequest::Login{"EDI01", "pw"};
    return r;
}

// A server that logs in anyone and lists as `passive` says, with `replies` of its own.
std::string plan(const std::string& passive, const std::string& replies = {})
{
    return R"({"replies": {"USER": ["331 go on"], "PASS": ["230 in"], "PWD": ["257 \"/\""], "CWD": ["250 ok"])" +
           replies + R"(}, "passive": )" + passive + "}";
}

// The text after "GW1 127.0.0.1:<port>: ".
std::string said(const GatewayResult& result) { return result.Text.substr(result.Text.find(": ") + 2); }

struct Listing {
    const char* Case;
    std::string Passive;
    std::string Replies;
    GatewayResult::Outcome Result;
    const char* Said; // a pattern: "PORT" stands for the passive port the server named
};

const Listing Listings[] = {
    {"names over EPSV", R"({"names": ["a.edi", "b.edi", "c.edi"]})", "", GatewayResult::Passed,
     "başarılı: bağlantı, karşılama, giriş \\(EDI01\\), alınacak dizin \\(/in, 3 ad\\), "
     "gönderilecek dizin \\(/out, 3 ad\\)"},
    {"PASV naming a private address", R"({"epsv": false, "address": "10.9.8.7", "names": []})", "",
     GatewayResult::Passed,
     "başarılı: bağlantı, karşılama, giriş \\(EDI01\\), alınacak dizin \\(/in, boş\\), "
     "gönderilecek dizin \\(/out, boş\\); sunucu pasif yanıtında başka bir adres bildirdi \\(10.9.8.7\\), "
     "yanıt verdiği adres \\(127.0.0.1\\) kullanıldı"},
    {"a passive port nobody listens on", R"({"data": "refused"})", "", GatewayResult::Failed,
     "alınacak dizin listelenemedi: /in \\(pasif bağlantı kurulamadı: 127.0.0.1:PORT, bağlantı reddedildi\\)"},
    {"a passive port never answered", R"({"data": "silent"})", "", GatewayResult::Failed,
     "alınacak dizin listelenemedi: /in \\(pasif bağlantıdan liste gelmedi: 127.0.0.1:PORT, zaman aşımı\\)"},
    {"the listing's type refused", "{}", R"(, "TYPE": ["504 not that type"])", GatewayResult::Failed,
     "alınacak dizin listelenemedi: /in \\(504 not that type\\)"},
};

TEST(DataChannel, eachDirectoryIsListedOverAPassiveConnectionAndItsFailureNamed)
{
    GatewayLimits limits;
    limits.Reply = std::chrono::seconds(1); // how long a silent data connection is waited for
    for (const Listing& listing : Listings) {
        SCOPED_TRACE(listing.Case);
        ScriptedServer server(plan(listing.Passive, listing.Replies));

        GatewayResult result = checkGateways(requestFor(server), limits)[0];

        EXPECT_EQ(result.Result, listing.Result);
        std::string pattern = std::regex_replace(listing.Said, std::regex("PORT"), "[1-9][0-9]*");
        EXPECT_TRUE(std::regex_match(said(result), std::regex(pattern))) << said(result);
    }
}

} // namespace

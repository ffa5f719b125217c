#include "gateways/GatewayTexts.h"

#include "text/CodePage1254.h"
#include "text/UnicodeText.h"


namespace {

using Failure = FtpSession::Failure;
using Stage = FtpSession::Stage;

void appendShown(std::string& out, char32_t c)
{
    UnicodeText::appendUtf8(out, c < 0x20 || (c >= 0x7F && c < 0xA0) ? U'?' : c);
}

// Our reason for a failure; the server's reply where it is the reason.
std::string reason(const FtpSession::Outcome& outcome, const std::string& password)
{
    std::string reply = shownReply(outcome.LastReply, password);
    switch (outcome.Failed) {
    case Failure::Unresolved:
        return "adres çözülemedi";
    case Failure::ResolveTimedOut:
        return "adres çözülemedi (zaman aşımı)";
    case Failure::Refused:
        return "bağlantı reddedildi";
    case Failure::Unreachable:
        return "sunucuya ulaşılamıyor";
    case Failure::TimedOut:
        return "zaman aşımı";
    case Failure::Dropped:
        return "bağlantı kesildi";
    case Failure::UnexpectedReply:
    case Failure::GreetingRefused:
    case Failure::LoginDenied:
    case Failure::CommandRefused:
        return reply.empty() ? "beklenmeyen yanıt" : reply;
    case Failure::TlsNotOffered:
        return "sunucu TLS sunmuyor" + (reply.empty() ? std::string() : " (" + reply + ")");
    case Failure::TlsCertificate:
        return "sunucunun sertifikası doğrulanamadı (" + shownReply({outcome.Detail}, password) + ")";
    case Failure::TlsHandshake:
        return "TLS el sıkışması başarısız (" + shownReply({outcome.Detail}, password) + ")";
    case Failure::Stopped:
        return "durduruldu";
    case Failure::None:
    case Failure::Other:
        break;
    }
    return shownReply({outcome.Detail}, password);
}

} // namespace

std::string shownSetting(const std::string& bytes)
{
    std::string shown;
    for (char byte : bytes)
        appendShown(shown, CodePage1254::decode(static_cast<unsigned char>(byte)));
    return shown;
}

std::string openFailure(const FtpSession::Outcome& outcome, const std::string& password)
{
    std::string why = reason(outcome, password);
    switch (outcome.At) {
    case Stage::Connect:
        return "bağlanılamadı: " + why;
    case Stage::Greeting:
        return (outcome.Failed == Failure::GreetingRefused || outcome.Failed == Failure::UnexpectedReply
                    ? "karşılama reddedildi: "
                    : "karşılama gelmedi: ") +
               why;
    case Stage::Tls:
        return "TLS kurulamadı: " + why;
    case Stage::Login:
    case Stage::Command:
        break;
    }
    return (outcome.Failed == Failure::LoginDenied ? "giriş reddedildi: " : "giriş yapılamadı: ") + why;
}

std::string directoryFailure(const char* box, const std::string& path, const FtpSession::Outcome& outcome,
                             const std::string& password)
{
    std::string why = reason(outcome, password);
    if (outcome.Failed == Failure::CommandRefused)
        return std::string(box) + " yok: " + path + " (" + why + ")";
    return std::string(box) + "e geçilemedi: " + path + " (" + why + ")";
}

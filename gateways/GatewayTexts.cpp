/*
 * Builds the Turkish messages that tell the operator how a gateway check went. Each failure
 * function gets the cause from reason() and puts the failed step in front of it, chosen by the
 * outcome's stage or kind of failure. Server text goes through shownReply with the password, so it
 * is masked before it joins a message. Directory paths are inserted as they come and must already
 * be readable UTF-8, while settings bytes are decoded by shownSetting. The certificate messages
 * share certificateShown, and no state is kept between calls.
 */
#include "gateways/GatewayTexts.h"

#include "text/CodePage1254.h"
#include "text/UnicodeText.h"


namespace {

using Failure = FtpSession::Failure;
using Stage = FtpSession::Stage;

// Replaces control characters, C0 as well as DEL and C1 (0x7F to 0x9F), with "?", so a tab or line
// feed in a setting cannot break up the message. The first character kept above that gap is 0xA0.
void appendShown(std::string& out, char32_t c)
{
    UnicodeText::appendUtf8(out, c < 0x20 || (c >= 0x7F && c < 0xA0) ? U'?' : c);
}

// Our reason for a failure; the server's reply where it is the reason.
std::string reason(const FtpSession::Outcome& outcome, const std::string& password)
{
    // Masked once up front because several cases below use it. It is empty when the server sent
    // nothing, so each case that uses it has its own wording for that.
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
        // In these four cases the server's own words are the best explanation, so they replace
        // ours. The fixed text keeps the message from ending after its colon when there is no
        // reply.
        return reply.empty() ? "beklenmeyen yanıt" : reply;
    case Failure::TlsNotOffered:
        return "sunucu TLS sunmuyor" + (reply.empty() ? std::string() : " (" + reply + ")");
    case Failure::TlsCertificate:
        // Detail is a single string, so it is wrapped in a one-element list to get the same
        // masking, control character replacement and length limit as a reply.
        return "sunucunun sertifikası doğrulanamadı (" + shownReply({outcome.Detail}, password) + ")";
    case Failure::TlsHandshake:
        return "TLS el sıkışması başarısız (" + shownReply({outcome.Detail}, password) + ")";
    case Failure::Stopped:
        return "durduruldu";
    // Both leave the switch for the general text below, so an outcome without a specific cause
    // still gives a complete message.
    case Failure::None:
    case Failure::Other:
        break;
    }
    // The library's own words (English), framed in ours.
    return "beklenmeyen hata (" + shownReply({outcome.Detail}, password) + ")";
}

} // namespace

std::string shownSetting(const std::string& bytes)
{
    std::string shown;
    // One byte gives one character, since Windows-1254 is a single-byte code page. The cast keeps
    // bytes from 0x80 up from turning negative where char is signed.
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
        // An unexpected reply counts as a refusal because the server did answer. Other failures at
        // this stage, such as a timeout or a dropped connection, are worded as a greeting that did
        // not arrive.
        return (outcome.Failed == Failure::GreetingRefused || outcome.Failed == Failure::UnexpectedReply
                    ? "karşılama reddedildi: "
                    : "karşılama gelmedi: ") +
               why;
    case Stage::Tls:
        return "TLS kurulamadı: " + why;
    // Every stage from login on leaves the switch and gets the login wording below, where only
    // LoginDenied is called a refusal; a timeout, for example, reads "giriş yapılamadı: zaman
    // aşımı".
    case Stage::Login:
    case Stage::Command:
    case Stage::DataConnect:
    case Stage::DataTransfer:
        break;
    }
    return (outcome.Failed == Failure::LoginDenied ? "giriş reddedildi: " : "giriş yapılamadı: ") + why;
}

std::string directoryFailure(const char* box, const std::string& path, const FtpSession::Outcome& outcome,
                             const std::string& password)
{
    std::string why = reason(outcome, password);
    // Only a refused command is reported as a missing directory. After a timeout or a lost
    // connection nothing is known about the directory, so the text just says that it could not be
    // entered.
    if (outcome.Failed == Failure::CommandRefused)
        return std::string(box) + " yok: " + path + " (" + why + ")";
    // The "e" is the Turkish dative ending and joins the box name directly: "Dizin" would give
    // "Dizine geçilemedi". A box name must therefore end in a way that takes this ending.
    return std::string(box) + "e geçilemedi: " + path + " (" + why + ")";
}

std::string listingFailure(const char* box, const std::string& path, const FtpSession::Listing& listing,
                           const std::string& password)
{
    const FtpSession::Outcome& outcome = listing.Result;
    std::string why = reason(outcome, password);
    std::string target = listing.DataAddress + ":" + std::to_string(listing.DataPort);
    std::string detail;
    switch (outcome.At) {
    // The two data stages name the address and port that were tried, since a blocked passive port
    // can be found only by its number. For other stages the reason alone is enough.
    case Stage::DataConnect:
        detail = "pasif bağlantı kurulamadı: " + target + ", " + why;
        break;
    case Stage::DataTransfer:
        detail = "pasif bağlantıdan liste gelmedi: " + target + ", " + why;
        break;
    default:
        detail = why;
    }
    return std::string(box) + " listelenemedi: " + path + " (" + detail + ")";
}

std::string listedNames(std::size_t names) { return names == 0 ? "boş" : std::to_string(names) + " ad"; }

std::string namedAddressNote(const FtpSession::Listing& listing)
{
    return "sunucu pasif yanıtında başka bir adres bildirdi (" + listing.NamedAddress +
           "), yanıt verdiği adres (" + listing.DataAddress + ") kullanıldı";
}

namespace {

// Subject and issuer are text from the server too, so they pass through shownReply for control
// characters and length. The password is empty because no password is at hand here, and so nothing
// is masked.
std::string certificateShown(const ServerCertificate& c)
{
    return "konu: " + shownReply({c.Subject}, {}) + ", veren: " + shownReply({c.Issuer}, {}) +
           ", bitiş: " + (c.End ? shownTime(*c.End) : std::string("bilinmiyor")) + ", SHA-256: " + c.Fingerprint;
}

} // namespace

std::string certificateRefusal(CertificateProblem problem, const ServerCertificate& certificate,
                               const std::string& host)
{
    std::string why;
    switch (problem) {
    case CertificateProblem::NotTrusted:
        why = "güvenilir bir makamca verilmemiş";
        break;
    case CertificateProblem::OtherName:
        // The host comes from the settings as Windows-1254 bytes and has to be decoded before it
        // can join UTF-8 text.
        why = "başka bir ada verilmiş (" + shownSetting(host) + " için değil)";
        break;
    case CertificateProblem::Expired:
        why = "süresi dolmuş";
        break;
    case CertificateProblem::NotYetValid:
        // The start date is given here because certificateShown lists only the end.
        why = "henüz geçerli değil (başlangıç: " +
              (certificate.Start ? shownTime(*certificate.Start) : std::string("bilinmiyor")) + ")";
        break;
    }
    return "TLS kurulamadı: sunucunun sertifikası " + why + " (" + certificateShown(certificate) + ")";
}

std::string certificateEndingNote(const ServerCertificate& certificate, std::chrono::sys_seconds now)
{
    // An unknown end gives no note, as there is nothing to count from. Exactly 30 days left still
    // gives one; a second more does not.
    if (!certificate.End || *certificate.End - now > std::chrono::days(CertificateWarningDays))
        return {};
    // Rounds down to whole days: 2 days and 23 hours left reads as 2, and less than one day as 0.
    auto left = std::chrono::floor<std::chrono::days>(*certificate.End - now).count();
    return "uyarı: sunucunun sertifikası " + std::to_string(left) + " gün içinde sona eriyor (" +
           certificateShown(certificate) + ")";
}

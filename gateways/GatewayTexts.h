#pragma once

#include "gateways/FtpSession.h"
#include "gateways/ShownReply.h"

#include <string>

// The check's words for the operator, in Turkish and UTF-8, and what may be shown of the
// text a server sends. Every text that carries a server's reply passes the password, so a
// server that repeats it cannot put it on the screen.

// A settings value (Windows-1254 bytes) as the operator typed it.
std::string shownSetting(const std::string& bytes);

// A reply of the server, the password masked: gateways/ShownReply.h.

// Which step of connect, greeting, TLS and login failed, and why.
std::string openFailure(const FtpSession::Outcome& outcome, const std::string& password);

// Why the directory (its box's name, its path as shown) could not be changed into.
std::string directoryFailure(const char* box, const std::string& path, const FtpSession::Outcome& outcome,
                             const std::string& password);

// Why the directory (its box's name, its path as shown) could not be listed.
std::string listingFailure(const char* box, const std::string& path, const FtpSession::Listing& listing,
                           const std::string& password);

// What a listing found: "3 ad", "boş".
std::string listedNames(std::size_t names);

// That a PASV reply named another address than the server's own, and which was used.
std::string namedAddressNote(const FtpSession::Listing& listing);

// Why a server's certificate was refused, as a second look without the checks found.
enum class CertificateProblem { NotTrusted, OtherName, Expired, NotYetValid };
std::string certificateRefusal(CertificateProblem problem, const ServerCertificate& certificate,
                               const std::string& host);

// A certificate that ends within this many days is worth a word on a success.
constexpr int CertificateWarningDays = 30;
// The word, or nothing when the certificate ends later.
std::string certificateEndingNote(const ServerCertificate& certificate, std::chrono::sys_seconds now);

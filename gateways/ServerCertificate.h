#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// What the operator is told of a gateway's TLS certificate, and what its operator can check
// it against: its subject, issuer, dates and SHA-256 fingerprint.
struct ServerCertificate {
    std::string Subject;
    std::string Issuer;
    std::optional<std::chrono::sys_seconds> Start;
    std::optional<std::chrono::sys_seconds> End;
    std::string Fingerprint; // "3A:F0:…", 32 bytes
};

// From the FTP library's fields of a certificate ("Subject:…", "Start date:…", "Cert:" and
// its PEM text), as both its OpenSSL and its Windows builds give them; nothing without the
// certificate's own bytes.
std::optional<ServerCertificate> certificateFrom(const std::vector<std::string>& fields);

// "2027-01-17 12:00 UTC".
std::string shownTime(std::chrono::sys_seconds time);

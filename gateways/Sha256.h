#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// SHA-256 (FIPS 180-4), for a certificate's fingerprint as the operator compares it with
// what the gateway's operator reads out: no TLS library is linked into this layer.
std::array<std::uint8_t, 32> sha256(std::string_view bytes);

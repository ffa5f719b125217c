#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where a server asks a passive data connection to go, as its reply to EPSV or PASV
// says: a port, and for PASV an IPv4 address ("a.b.c.d"), which a server behind NAT
// names wrongly (its private address), so it is only reported, never used.
struct PassiveTarget {
    std::string Address; // empty for EPSV, which names none
    int Port = 0;
};

// Nothing when the line is no 229 or 227 reply with a port in it.
std::optional<PassiveTarget> passiveTarget(std::string_view replyLine);

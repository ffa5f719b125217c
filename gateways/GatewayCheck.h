#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// Tries the way to the customs gateways the way the transfer program goes it, before
// its night does: for each gateway with an address, connect to address:port, wait for
// the greeting, and with a user log in, change into both remote directories and list
// each over a passive data connection, then QUIT. The gateways are tried side by side, each within its own limit.

// What the check is given: the settings as the settings file holds them (Windows-1254
// bytes) and, for a login, the user's EDIKODU and EDISIFRESI as the user table holds them.
struct GatewayCheckRequest {
    struct Login {
        std::string User;
        std::string Password;
    };

    std::array<std::string, 5> Addresses; // GW1 to GW5; an empty one is not tried
    std::string Port;                     // one for all five
    std::string AlinacakDizin;
    std::string GonderilecekDizin;
    std::optional<Login> User; // none: the greeting only
    bool Tls = false;          // explicit TLS (AUTH TLS) before the login, required when asked
};

struct GatewayLimits {
    std::chrono::milliseconds Connect{5000};
    std::chrono::milliseconds Reply{5000};    // each reply of the server
    std::chrono::milliseconds Gateway{15000}; // the whole of one gateway
};

struct GatewayResult {
    enum Outcome { Passed, Failed, NotTried };
    std::string Name; // "GW1" to "GW5"
    Outcome Result = NotTried;
    // In Turkish, UTF-8: the steps that passed, or the step that failed and the server's or
    // the system's reason. Never the password.
    std::string Text;
};

// Told of each gateway's result as soon as it is in (its index, 0 for GW1), on the thread
// that tried it.
using GatewayReport = std::function<void(std::size_t index, const GatewayResult& result)>;

// One result per gateway, GW1 to GW5, in that order. A stop request ends every gateway's
// step under way, and those gateways report that they were stopped.
std::vector<GatewayResult> checkGateways(const GatewayCheckRequest& request, const GatewayLimits& limits = {},
                                         std::stop_token stop = {}, const GatewayReport& report = {});

// True when no gateway that was tried failed.
bool allPassed(const std::vector<GatewayResult>& results);

// "GW1 10.0.0.1: ...", the line the window and the command line show.
std::string resultLine(const GatewayResult& result);

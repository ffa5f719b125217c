#pragma once

#include <optional>
#include <ostream>
#include <string>

// "VelnorSet --check-gateways [--user CODE] [--tls]": tries the gateways of the program's
// settings file, with the user CODE of its user table when given (SiteFiles), and prints one line per gateway. 0 when every gateway tried passed every step
// asked, 1 when one failed or the settings or the user could not be read.
int checkGatewaysCommand(const std::optional<std::string>& userCode, bool tls, std::ostream& out,
                         std::ostream& err);

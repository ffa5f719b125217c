#pragma once

#include <optional>
#include <ostream>
#include <string>

// "VelnorSet --check-gateways [--user CODE] [--tls]": tries the gateways of "VelnorSet.ini"
// beside the executable, with the user CODE of "user.db" in the working directory when
// given, and prints one line per gateway. 0 when every gateway tried passed every step
// asked, 1 when one failed or the settings or the user could not be read.
int checkGatewaysCommand(const std::optional<std::string>& userCode, bool tls, std::ostream& out,
                         std::ostream& err);

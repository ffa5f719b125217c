#pragma once

#include <optional>
#include <ostream>

// The program's own command-line options, decided before any window or display
// is needed: "--convert-user-table [FILE]", "--check-gateways [--user CODE] [--tls]",
// "--help" ("-h") and "--version". Nothing when there are no arguments, and the program
// starts its window as it always has; otherwise the exit code: 0 done, 1 refused, 2 for arguments the program does not
// know (said on err with the usage), so a mistyped option never opens the window.
std::optional<int> runCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

#pragma once

#include <optional>
#include <ostream>

// The program's own command-line options, decided before any window or display
// is needed: "--convert-user-table [FILE]" and "--help". Nothing when the
// arguments hold neither, and the program starts its window as it always has;
// otherwise the exit code.
std::optional<int> runCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

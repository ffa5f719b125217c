#pragma once

#include <cstdint>
#include <string_view>

// Reads a counter the way the transfer program's runtime converts it: optional
// leading blanks and sign, then decimal or "$"/"x"/"0x" hexadecimal of at most
// eight digits. Text that does not convert in full yields Default.
int32_t profileStrToIntDef(std::string_view text, int32_t Default);

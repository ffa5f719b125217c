#pragma once

#include "paradox/ParadoxFields.h"
#include "paradox/ParadoxValue.h"

#include <string>
#include <vector>

// A Paradox table's fields and live records as text, one line each, exact to the bit:
// the form the kept tables in tests/data/paradox are compared in, whoever read them.
std::string dumpParadox(const std::vector<ParadoxField>& fields, const std::vector<std::vector<ParadoxValue>>& rows);

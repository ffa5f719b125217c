#pragma once

#include "paradox/ParadoxHeader.h"

#include <string>

// Checks that the file holds every data block its header counts and that the
// chain of blocks, followed from the first, accounts for exactly the records the
// header counts. pxlib trusts these and would read a short or damaged file as
// zeros or stale bytes; this refuses it first ("<shownName> eksik ya da bozuk: ...").
void checkBlocks(const std::string& path, const ParadoxHeader& header, const std::string& shownName);

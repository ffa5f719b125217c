#pragma once

#include "paradox/ParadoxHeader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The live records of one data block: where the first starts in the file and how many follow it.
struct RecordRun {
    std::size_t Offset = 0;
    std::size_t FirstRow = 0; // the number, from 0, of its first record among all live records
    std::size_t Count = 0;
};

// The live records of the table `file` (its bytes from the start), block by block in
// the order of the chain from the first block. Checks that the file holds every data
// block its header counts and that the chain accounts for exactly the records the
// header counts; refuses a short or damaged file ("<shownName> eksik ya da bozuk: ...")
// rather than read zeros or stale bytes as records.
std::vector<RecordRun> recordRuns(std::string_view file, const ParadoxHeader& header,
                                  const std::string& shownName);

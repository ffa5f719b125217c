#pragma once

#include "settings/UntSettings.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A settings file as a person's editing may leave it, and the entries to look up in it.
struct GeneratedProfile {
    std::string Name; // a C identifier, so it can name a test
    std::string Bytes;
    std::vector<std::pair<std::string, std::string>> Lookups; // section, key
};

inline void PrintTo(const GeneratedProfile& p, std::ostream* out) { *out << p.Name; }

// The same files on every run: the generator has a fixed seed.
std::vector<GeneratedProfile> generatedProfiles();

// Values a save may write, the awkward ones among them (blanks at the ends, quotes,
// "=", ";", Windows-1254 letters, nothing), in an order of their own for each file.
std::vector<std::string> savedValues(const std::string& fileName);

// The entries the program reads, with the defaults Load uses.
struct ProgramEntry {
    const char* Section;
    const char* Key;
    const char* StartValue;
    std::string TVelnorSettings::*Text = nullptr; // either this
    int32_t TVelnorSettings::*Counter = nullptr;  // or this
};

const std::vector<ProgramEntry>& programEntries();

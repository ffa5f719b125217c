#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

// Paradox tables for tests, written with pxlib's own writing functions, so the
// reader under test meets files made by other code than its own.

// One field; text and byte values are the bytes stored, already in the table's code page.
struct PxFieldSpec {
    std::string Name;
    int Type = 0x01; // Paradox field type; 0x01 text (alpha)
    int Length = 0;
    int Decimals = 0; // of a BCD field
};

// The bytes a field holds in the record, as they are, whatever its type.
struct PxRaw {
    std::string Bytes;
};

// Nothing (an empty field), bytes for text and byte fields, a whole number for
// short, long, logical, date and time fields, a number for number, money and timestamp
// fields, digits ("-12.50") for BCD fields.
using PxCell = std::variant<std::monostate, std::string, long long, double, PxRaw>;

struct PxTableSpec {
    PxTableSpec(std::vector<PxFieldSpec> fields, std::vector<std::vector<PxCell>> rows, int codePage = 1254,
                std::vector<int> deletedRecords = {})
        : Fields(std::move(fields)), Rows(std::move(rows)), CodePage(codePage),
          DeletedRecords(std::move(deletedRecords))
    {
    }

    std::vector<PxFieldSpec> Fields;
    std::vector<std::vector<PxCell>> Rows;
    int CodePage = 1254;
    std::vector<int> DeletedRecords; // record numbers (from 0, as written) deleted after writing
    int BlockKilobytes = 0;          // 0: as pxlib chooses
};

// The three user fields as text fields of the given sizes, in the given letter case.
std::vector<PxFieldSpec> userFields(int keySize = 35, int passwordSize = 64, int messageSize = 35,
                                    const std::string& key = "EDIKODU",
                                    const std::string& password = "EDISIFRESI",
                                    const std::string& message = "MESAJSIFRESI");

// The three user fields, then one field of every other type a user table may hold; with
// fineDecimal a second BCD field, of nine decimals, follows the first.
std::vector<PxFieldSpec> everyFieldType(bool fineDecimal);

// Three users in code page 1254, with letters of that code page in a key and a password.
PxTableSpec threeUsers();

void writeParadoxTable(const std::filesystem::path& path, const PxTableSpec& layout);

// Overwrites bytes of a file in place, for headers that pxlib does not write.
void patchFile(const std::filesystem::path& path, std::uintmax_t offset, const std::string& bytes);

std::string fileBytes(const std::filesystem::path& path);

// A table of `blocks` data blocks of 32 KiB, each as full as it can be of empty 3-byte
// records (the three user fields of one character): a small file declaring very many records.
void writeCraftedTable(const std::filesystem::path& path, int blocks);

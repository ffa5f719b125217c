// The in-memory key list must stay in the engine's byte order through every change.
#include "KeyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Contents(const KeyList& keys)
{
    std::vector<std::string> all;
    for (std::size_t i = 0; i < keys.Size(); ++i)
        all.push_back(keys[i]);
    return all;
}

TEST(KeyList, PlacesKeysInUnsignedByteOrder)
{
    KeyList keys;
    for (std::string key : {"b", "Z", "\xC3\x87", "a", "", "Z ", "10", "9"})
        keys.Place(key);
    EXPECT_EQ(Contents(keys), (std::vector<std::string>{"", "10", "9", "Z", "Z ", "a", "b", "\xC3\x87"}));
    EXPECT_EQ(keys.Place("Z"), 3u); // already there: found, not added
    EXPECT_EQ(keys.Size(), 8u);
    EXPECT_EQ(keys.Find("Z "), 4u);
    EXPECT_EQ(keys.Find("Y"), std::nullopt);
}

TEST(KeyList, KeepsKeysWhenErasedBytesAreReclaimed)
{
    KeyList keys;
    const std::string padding(1000, 'x');
    for (int i = 0; i < 3000; ++i)
        keys.Place(std::to_string(10000 + i) + padding);
    // Erasing most of them crosses the point where the buffer is rebuilt.
    for (int i = 0; i < 2990; ++i)
        keys.Erase(keys.Find(std::to_string(10000 + i) + padding).value());
    keys.Place("0");
    std::vector<std::string> expected{"0"};
    for (int i = 2990; i < 3000; ++i)
        expected.push_back(std::to_string(10000 + i) + padding);
    EXPECT_EQ(Contents(keys), expected);
}

// A refresh compares the list read afresh with the one shown: equal keys in equal
// order, whatever order they were placed in or erased.
TEST(KeyList, EqualMeansTheSameKeysInTheSameOrder)
{
    KeyList placed, appended;
    for (std::string key : {"c", "a", "b", "x"})
        placed.Place(key);
    placed.Erase(placed.Find("x").value());
    for (std::string key : {"a", "b", "c"})
        appended.Append(key);
    EXPECT_TRUE(placed == appended);

    KeyList longer = appended, other = appended, shorter;
    longer.Append("d");
    other.Erase(2);
    other.Place("C");
    shorter.Append("a");
    EXPECT_FALSE(placed == longer);
    EXPECT_FALSE(placed == other);
    EXPECT_FALSE(placed == shorter);
    EXPECT_FALSE(placed == KeyList());
}

} // namespace

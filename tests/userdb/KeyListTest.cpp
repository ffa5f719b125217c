// The in-memory key list must stay in the engine's byte order through every change.
#include "userdb/KeyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> contents(const KeyList& keys)
{
    std::vector<std::string> all;
    for (std::size_t i = 0; i < keys.size(); ++i)
        all.push_back(keys[i]);
    return all;
}

TEST(KeyList, PlacesKeysInUnsignedByteOrder)
{
    KeyList keys;
    for (std::string key : {"b", "Z", "\xC3\x87", "a", "", "Z ", "10", "9"})
        keys.place(key);
    EXPECT_EQ(contents(keys), (std::vector<std::string>{"", "10", "9", "Z", "Z ", "a", "b", "\xC3\x87"}));
    EXPECT_EQ(keys.place("Z"), 3u); // already there: found, not added
    EXPECT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys.find("Z "), 4u);
    EXPECT_EQ(keys.find("Y"), std::nullopt);
}

TEST(KeyList, KeepsKeysWhenErasedBytesAreReclaimed)
{
    KeyList keys;
    const std::string padding(1000, 'x');
    for (int i = 0; i < 3000; ++i)
        keys.place(std::to_string(10000 + i) + padding);
    // Erasing most of them crosses the point where the buffer is rebuilt.
    for (int i = 0; i < 2990; ++i)
        keys.erase(keys.find(std::to_string(10000 + i) + padding).value());
    keys.place("0");
    std::vector<std::string> expected{"0"};
    for (int i = 2990; i < 3000; ++i)
        expected.push_back(std::to_string(10000 + i) + padding);
    EXPECT_EQ(contents(keys), expected);
}

// A refresh compares the list read afresh with the one shown: equal keys in equal
// order, whatever order they were placed in or erased.
TEST(KeyList, EqualMeansTheSameKeysInTheSameOrder)
{
    KeyList placed, appended;
    for (std::string key : {"c", "a", "b", "x"})
        placed.place(key);
    placed.erase(placed.find("x").value());
    for (std::string key : {"a", "b", "c"})
        appended.append(key);
    EXPECT_TRUE(placed == appended);

    KeyList longer = appended, other = appended, shorter;
    longer.append("d");
    other.erase(2);
    other.place("C");
    shorter.append("a");
    EXPECT_FALSE(placed == longer);
    EXPECT_FALSE(placed == other);
    EXPECT_FALSE(placed == shorter);
    EXPECT_FALSE(placed == KeyList());
}

} // namespace

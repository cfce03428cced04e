/*
 * Checks CStringKeyedMap, a chained hash map keyed by std::string, on its fixed bucket function
 * and on the order its walk visits entries. The walk goes through buckets in ascending order and
 * through each chain newest first, and the walk tests trace that order from the bucket numbers
 * noted beside each insertion. Further tests cover in-place replacement, exact key comparison,
 * unlinking at every chain position, writing through Find, early stop of ForEach, reuse after
 * RemoveAll, and move-only values.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "StringKeyedMap.h"

namespace {

using atl::CStringKeyedMap;
using Walk = std::vector<std::pair<std::string, int>>;

// The callback returns true so that every entry is recorded, in ForEach order.
template <class Map>
Walk WalkOf(const Map& map) {
    Walk walk;
    map.ForEach([&](const std::string& key, const int& value) {
        walk.emplace_back(key, value);
        return true;
    });
    return walk;
}

struct BucketCase {
    const char* key;
    unsigned bucket;
};

// "simulate" needs the hash taken as unsigned 32-bit (as signed it would land in 5); "caf\xE9"
// needs the byte taken as signed (as unsigned it would land in 10).
TEST(StringKeyedMapTest, BucketOfFollowsTheFixedHash) {
    // Buckets are fixed by the hash, e.g. "Simulate" and "Cache" share bucket 15 and the empty key
    // lands in 0.
    const BucketCase cases[] = {
        {"Simulate", 15}, {"simulate", 6}, {"Cache", 15}, {"cache", 13}, {"", 0},
        {"interchangecheck", 3}, {"caf\xE9", 9}, {"\xE9\xE9\xE9\xE9\xE9\xE9\xE9", 2},
    };
    for (const BucketCase& c : cases) {
        EXPECT_EQ(CStringKeyedMap<int>::BucketOf(c.key), c.bucket) << c.key;
    }
}

TEST(StringKeyedMapTest, WalkGoesBucketByBucketNewestFirstWithinABucket) {
    CStringKeyedMap<int> map;
    map.SetAt("Simulate", 1);  // 15
    map.SetAt("e", 2);         // 16
    map.SetAt("simulate", 3);  // 6
    map.SetAt("Cache", 4);     // 15
    map.SetAt("d", 5);         // 15
    map.SetAt("", 6);          // 0
    // Traced: bucket 0 "", bucket 6 "simulate", bucket 15 newest first "d", "Cache", "Simulate",
    // then bucket 16 "e".
    EXPECT_EQ(WalkOf(map), (Walk{{"", 6}, {"simulate", 3}, {"d", 5}, {"Cache", 4}, {"Simulate", 1}, {"e", 2}}));
    EXPECT_EQ(map.GetCount(), 6u);
}

TEST(StringKeyedMapTest, SettingAnExistingKeyReplacesItsValueInPlace) {
    CStringKeyedMap<int> map;
    map.SetAt("Simulate", 1);
    map.SetAt("Cache", 2);
    map.SetAt("d", 3);
    // The replaced entry keeps its chain position between "d" and "Simulate" instead of moving to
    // the head.
    map.SetAt("Cache", 20);
    EXPECT_EQ(WalkOf(map), (Walk{{"d", 3}, {"Cache", 20}, {"Simulate", 1}}));
    EXPECT_EQ(map.GetCount(), 3u);
}

TEST(StringKeyedMapTest, KeysAreComparedExactly) {
    CStringKeyedMap<int> map;
    map.SetAt("Cache", 1);
    map.SetAt("cache", 2);
    int value = 0;
    ASSERT_TRUE(map.Lookup("Cache", value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(map.Lookup("cache", value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(map.Lookup("CACHE", value));
    // A trailing space makes a different key.
    EXPECT_EQ(map.Find("Cache "), nullptr);
    EXPECT_EQ(map.GetCount(), 2u);
}

// Removal at the head, in the middle and at the tail of one chain keeps the others in order.
TEST(StringKeyedMapTest, RemoveKeyUnlinksAnyPositionOfAChain) {
    const char* const keys[] = {"d", "Cache", "Simulate"};  // chain of bucket 15, newest first
    for (const char* removed : keys) {
        CStringKeyedMap<int> map;
        map.SetAt("Simulate", 1);
        map.SetAt("Cache", 2);
        map.SetAt("d", 3);
        map.SetAt("e", 4);
        ASSERT_TRUE(map.RemoveKey(removed)) << removed;
        // A second removal of the same key finds nothing and returns false.
        EXPECT_FALSE(map.RemoveKey(removed)) << removed;
        EXPECT_EQ(map.Find(removed), nullptr) << removed;
        EXPECT_EQ(map.GetCount(), 3u) << removed;

        Walk expected;
        // The expected walk is the full walk with only the removed key filtered out, so the others
        // keep their order.
        for (const auto& entry : Walk{{"d", 3}, {"Cache", 2}, {"Simulate", 1}, {"e", 4}}) {
            if (entry.first != removed) expected.push_back(entry);
        }
        EXPECT_EQ(WalkOf(map), expected) << removed;
    }
}

TEST(StringKeyedMapTest, FindGivesTheStoredValueForChangeInPlace) {
    CStringKeyedMap<int> map;
    map.SetAt("rangecheck", 1);
    ASSERT_NE(map.Find("rangecheck"), nullptr);
    *map.Find("rangecheck") = 7;
    const auto& constMap = map;
    ASSERT_NE(constMap.Find("rangecheck"), nullptr);
    EXPECT_EQ(*constMap.Find("rangecheck"), 7);
    EXPECT_EQ(constMap.Find("range"), nullptr);
}

TEST(StringKeyedMapTest, ForEachStopsWhenTheCallbackSaysSo) {
    CStringKeyedMap<int> map;
    map.SetAt("Simulate", 1);
    map.SetAt("simulate", 2);
    map.SetAt("e", 3);
    std::vector<std::string> seen;
    // On a mutable map the callback gets int&, and returning false stops the walk.
    bool completed = map.ForEach([&](const std::string& key, int& value) {
        seen.push_back(key);
        value = 0;
        return key != "Simulate";
    });
    EXPECT_FALSE(completed);
    // "simulate" (bucket 6) comes before "Simulate" (bucket 15), and the stop means "e" (bucket
    // 16) is never reached.
    EXPECT_EQ(seen, (std::vector<std::string>{"simulate", "Simulate"}));
    EXPECT_EQ(*map.Find("e"), 3);
    EXPECT_TRUE(map.ForEach([](const std::string&, int&) { return true; }));
}

TEST(StringKeyedMapTest, RemoveAllEmptiesTheMapForReuse) {
    CStringKeyedMap<int> map;
    EXPECT_TRUE(map.IsEmpty());
    map.SetAt("Simulate", 1);
    map.SetAt("Cache", 2);
    EXPECT_FALSE(map.IsEmpty());
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_TRUE(WalkOf(map).empty());
    map.SetAt("Cache", 3);
    EXPECT_EQ(WalkOf(map), (Walk{{"Cache", 3}}));
}

// Owners such as the attribute cache keep move-only values.
TEST(StringKeyedMapTest, HoldsMoveOnlyValues) {
    CStringKeyedMap<std::unique_ptr<int>> map;
    map.SetAt("IIviDCPwrOutput.VoltageLevel", std::make_unique<int>(1));
    // The second SetAt moves the new pointer in over the first, and the count stays at one.
    map.SetAt("IIviDCPwrOutput.VoltageLevel", std::make_unique<int>(2));
    ASSERT_NE(map.Find("IIviDCPwrOutput.VoltageLevel"), nullptr);
    EXPECT_EQ(**map.Find("IIviDCPwrOutput.VoltageLevel"), 2);
    EXPECT_EQ(map.GetCount(), 1u);
}

}  // namespace

// Keyword tables: entries entered in order with replace-on-insert, tables registered by model,
// family or for every model and owned by their map, and the converter over them.
#include <gtest/gtest.h>
#include <windows.h>
#include <oaidl.h>
#include <memory>
#include <string>
#include <utility>
#include "dcpwr/EnumCommand.h"
#include "dcpwr/EnumCommandConverter.h"
#include "dcpwr/ModelBasedMap.h"

namespace {

std::string CommandOf(const CEnumCommand<long>& table, long value) {
    const std::string* keyword = table.FindCommand(value);
    return keyword ? *keyword : "<none>";
}

// Returns the value read for keyword, or -99 when FindValue gives null; no entry of these tables
// uses -99.
long ValueOf(const CEnumCommand<long>& table, const char* keyword) {
    const long* value = table.FindValue(keyword);
    return value ? *value : -99;
}

TEST(EnumCommandTest, LaterEntriesReplaceEarlierMappings) {
    // Later entries replace earlier mappings. A value writes the first keyword of its latest
    // entry, so 1 writes C after the third entry and 2 writes B. Each keyword reads the value of
    // the last entry that listed it, so B reads 2 while A still reads 1. The maximum is 7, from
    // LONGEST, even though no value writes it. Lookup by keyword is case-sensitive.
    const CEnumCommand<long> table("", {{1, {"A", "B"}}, {2, {"B", "LONGEST"}}, {1, {"C"}}, {3, {}}});
    EXPECT_EQ("C", CommandOf(table, 1));
    EXPECT_EQ("B", CommandOf(table, 2));
    EXPECT_EQ("", CommandOf(table, 3));  // an entry without keywords writes the empty keyword
    EXPECT_EQ("<none>", CommandOf(table, 4));
    EXPECT_EQ(1, ValueOf(table, "A"));
    EXPECT_EQ(2, ValueOf(table, "B"));
    EXPECT_EQ(1, ValueOf(table, "C"));
    EXPECT_EQ(-99, ValueOf(table, "c"));
    EXPECT_EQ(7, table.GetMaxCommandLength());
    EXPECT_EQ(0, CEnumCommand<long>("", {}).GetMaxCommandLength());
}

// A table that counts its deletions and may give way to a later family table.
class CountedTable : public CEnumCommand<long> {
public:
    // Maps value 1 to the single keyword, so KeywordFor shows which table the map chose. deleted
    // is the caller's counter and keepExisting is the answer KeepExisting gives.
    CountedTable(std::string model, const char* keyword, int& deleted, bool keepExisting = true)
        : CEnumCommand<long>(std::move(model), {{1, {keyword}}}), m_deleted(deleted), m_keepExisting(keepExisting) {}
    // Counts each destruction in the caller's counter, which lets the test see when the map frees
    // a table.
    ~CountedTable() override { ++m_deleted; }
    // As the last two family Adds of the map test show, true leaves the model tables already
    // entered in place under a new family table, while false lets the family table take over their
    // models.
    bool KeepExisting(const CModelBasedType&) const override { return m_keepExisting; }

private:
    // Held by reference so the count survives the map that destroys the table; the counter must
    // outlive every table.
    int& m_deleted;
    bool m_keepExisting;
};

// Shows the keyword for value 1 from the table the map finds for model, or "<no table>" when Find
// gives null.
std::string KeywordFor(const CModelBasedMap<CEnumCommand<long>>& map, const char* model) {
    const CEnumCommand<long>* table = map.Find(model);
    return table ? CommandOf(*table, 1) : "<no table>";
}

TEST(ModelBasedMapTest, TablesAreFoundByModelThenForEveryModel) {
    int deleted = 0;
    {
        CModelBasedMap<CEnumCommand<long>> map;
        // DefaultFamily serves VTX20-A3 and VTX20-A4, which have no table of their own. With no
        // every-model table yet, the empty name and the lowercase name find nothing.
        map.Add(std::make_unique<CountedTable>("VTX20-A2", "a2", deleted),
                std::make_unique<CountedTable>("DefaultFamily", "family", deleted),
                std::make_unique<CountedTable>("Unknown", "unknown", deleted));
        EXPECT_EQ(1, deleted);  // not entered, so not kept
        EXPECT_EQ("a2", KeywordFor(map, "VTX20-A2"));
        EXPECT_EQ("family", KeywordFor(map, "VTX20-A3"));
        EXPECT_EQ("family", KeywordFor(map, "VTX20-A4"));
        EXPECT_EQ("<no table>", KeywordFor(map, ""));
        EXPECT_EQ("<no table>", KeywordFor(map, "vtx20-a3"));

        // A table under the empty model name becomes the fallback for every name no other table
        // takes, including "" itself, the lowercase spelling and "Unknown".
        map.Add(std::make_unique<CountedTable>("", "every", deleted),
                std::make_unique<CountedTable>("VTX20-A3", "a3", deleted));
        EXPECT_EQ("a3", KeywordFor(map, "VTX20-A3"));  // a model's table replaces the family's
        EXPECT_EQ("family", KeywordFor(map, "VTX20-A4"));
        EXPECT_EQ("every", KeywordFor(map, ""));
        EXPECT_EQ("every", KeywordFor(map, "vtx20-a3"));
        EXPECT_EQ("every", KeywordFor(map, "Unknown"));

        // A family table keeps the models' tables unless it says otherwise.
        map.Add(std::make_unique<CountedTable>("DefaultFamily", "kept", deleted));
        EXPECT_EQ("a3", KeywordFor(map, "VTX20-A3"));
        map.Add(std::make_unique<CountedTable>("DefaultFamily", "replacing", deleted, false));
        EXPECT_EQ("replacing", KeywordFor(map, "VTX20-A2"));
        EXPECT_EQ("replacing", KeywordFor(map, "VTX20-A3"));
        EXPECT_EQ("replacing", KeywordFor(map, "VTX20-A4"));
        // The tables pushed aside by "replacing" are still alive here, so the count stays at the
        // one refused table.
        EXPECT_EQ(1, deleted);
    }
    EXPECT_EQ(7, deleted);  // the map deletes every table it entered, replaced ones too
}

TEST(EnumCommandConverterTest, UsesTheModelsTableAndTheLongestKeywordOfAll) {
    // The converter takes its maximum over all its tables: DISABLED gives 8, although the
    // every-model table's longest keyword has 3 characters.
    CEnumCommandConverter<long> converter(MakeEnumCommand<long>("", {{0, {"OFF"}}, {1, {"ON"}}}),
                                          MakeEnumCommand<long>("VTX20-A2", {{0, {"DISABLED"}}, {1, {"E"}}}));
    EXPECT_EQ(8, converter.GetMaxCommandLength());
    std::string keyword;
    EXPECT_TRUE(converter.ValueToCommand("VTX20-A2", 0, keyword));
    EXPECT_EQ("DISABLED", keyword);
    EXPECT_TRUE(converter.ValueToCommand("VTX20-A4", 0, keyword));
    EXPECT_EQ("OFF", keyword);
    long value = -1;
    // VTX20-A2 has a table of its own without ON, and the every-model table is not tried, so the
    // call fails and leaves value at -1.
    EXPECT_FALSE(converter.CommandToValue("VTX20-A2", "ON", value));
    EXPECT_EQ(-1, value);
    // VTX20-A3 has no table of its own and uses the every-model one. The leading space and
    // trailing CR LF are trimmed before lookup, giving 1.
    EXPECT_TRUE(converter.CommandToValue("VTX20-A3", " ON\r\n", value));
    EXPECT_EQ(1, value);

    // With no every-model table, a model without a table, or the empty name, gets no conversion in
    // either direction.
    CEnumCommandConverter<long> modelOnly(MakeEnumCommand<long>("VTX20-A4", {{0, {"X"}}}));
    EXPECT_FALSE(modelOnly.ValueToCommand("VTX20-A2", 0, keyword));
    EXPECT_FALSE(modelOnly.CommandToValue("", "X", value));
    EXPECT_TRUE(modelOnly.CommandToValue("VTX20-A4", "X", value));
    EXPECT_EQ(0, value);
}

TEST(EnumCommandConverterTest, BooleanValuesAreSixteenBitsSignExtended) {
    CEnumCommandConverter<VARIANT_BOOL> converter(
        MakeEnumCommand<VARIANT_BOOL>("", {{VARIANT_TRUE, {"T"}}, {VARIANT_FALSE, {"F"}}}));
    std::string keyword;
    // The value is taken as its low 16 bits sign-extended: 0xFFFF becomes -1, which is
    // VARIANT_TRUE, and 0x10000 becomes 0, which is VARIANT_FALSE.
    EXPECT_TRUE(converter.ValueToCommand("", 0xFFFF, keyword));
    EXPECT_EQ("T", keyword);
    EXPECT_TRUE(converter.ValueToCommand("", 0x10000, keyword));
    EXPECT_EQ("F", keyword);
    long value = 0;
    // Reading gives VARIANT_TRUE widened to long, so -1.
    EXPECT_TRUE(converter.CommandToValue("", "T", value));
    EXPECT_EQ(-1, value);
}

}  // namespace

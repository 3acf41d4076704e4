#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TagManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Tags = static_cast<TagManager*>(
            Object::Produce(nullptr, TagManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Tags, nullptr);
    }
    void TearDown() override { DestroySingleObject(m_Tags); }

    static dynamic_array<EngineString> Names(std::initializer_list<const char*> names)
    {
        dynamic_array<EngineString> out;
        for (const char* name : names)
            out.push_back(EngineString(name));
        return out;
    }
    static std::vector<std::string> ToStrings(const dynamic_array<EngineString>& names)
    {
        std::vector<std::string> out;
        for (const EngineString& name : names)
            out.emplace_back(name.c_str());
        return out;
    }
    void SetSortingLayers(std::initializer_list<std::pair<const char*, uint32_t>> entries)
    {
        dynamic_array<SortingLayerEntry> layers;
        for (const auto& [name, id] : entries)
        {
            SortingLayerEntry entry;
            entry.name = name;
            entry.uniqueID = id;
            layers.push_back(entry);
        }
        m_Tags->ApplyStoredSortingLayers(layers);
    }

    TagManager* m_Tags = nullptr;
};

TEST_F(TagManagerTest, DefaultsHaveTheBuiltInTagsAndLayersWithoutComplaint)
{
    LogCapture log;
    m_Tags->Reset();
    EXPECT_EQ(log.GetCount(), 0u);

    const std::pair<const char*, int32_t> tags[] = {
        {"Untagged", 0}, {"Respawn", 1},        {"Finish", 2}, {"EditorOnly", 3}, {"MainCamera", 5},
        {"Player", 6},   {"GameController", 7}, {"Enemy", -1}, {"player", -1},    {"", -1},
    };
    for (const auto& [name, id] : tags)
        EXPECT_EQ(m_Tags->StringToTag(name), id) << name;

    const char* const layers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
        EXPECT_STREQ(m_Tags->LayerToName(layer).c_str(), layer < 8 ? layers[layer] : "") << layer;

    ASSERT_EQ(m_Tags->GetSortingLayers().size(), 1u);
    EXPECT_STREQ(m_Tags->GetSortingLayers()[0].name.c_str(), "Default");
    EXPECT_EQ(m_Tags->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(m_Tags->GetDefaultSortingLayerPosition(), 0);
}

TEST_F(TagManagerTest, OutOfRangeLayerLogsAndGivesAnEmptyName)
{
    for (int32_t layer : {32, 40, -1})
    {
        LogCapture log;
        EXPECT_STREQ(m_Tags->LayerToName(layer).c_str(), "") << layer;
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "Layer index out of bounds");
        EXPECT_EQ(log.GetEntries()[0].mode, kLogModeError);
    }
}

TEST_F(TagManagerTest, StoredTagsGetIdsFrom20000AndCannotTakeABuiltInName)
{
    LogCapture log;
    m_Tags->ApplyStoredTags(Names({"Enemy", "Player"}));
    EXPECT_EQ(m_Tags->StringToTag("Enemy"), 20000);
    EXPECT_EQ(m_Tags->StringToTag("Player"), 6);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Default GameObject Tag: Player already registered");
    EXPECT_EQ(log.GetEntries()[0].mode, kLogModeLog);
    EXPECT_EQ(log.GetEntries()[0].instanceID, m_Tags->GetInstanceID());

    // An id taken twice keeps its first name.
    log.Clear();
    m_Tags->RegisterDefaultTag(20000, "Boss");
    EXPECT_TRUE(log.Contains("Default GameObject Tag for name: Boss already registered"));
    dynamic_array<EngineString> stored;
    m_Tags->GetStoredTags(stored, true);
    EXPECT_EQ(ToStrings(stored), (std::vector<std::string>{"Enemy", "Player"}));
}

TEST_F(TagManagerTest, StoredTagListCoversIds20000To30000AndFileDataSkipsEmptyNames)
{
    m_Tags->RegisterDefaultTag(19999, "Below");
    m_Tags->RegisterDefaultTag(20002, "Third");
    m_Tags->RegisterDefaultTag(20000, "First");
    m_Tags->RegisterDefaultTag(20001, "");
    m_Tags->RegisterDefaultTag(30000, "Last");
    m_Tags->RegisterDefaultTag(30001, "Above");

    dynamic_array<EngineString> stored;
    m_Tags->GetStoredTags(stored, true);
    EXPECT_EQ(ToStrings(stored), (std::vector<std::string>{"First", "Third", "Last"}));
    m_Tags->GetStoredTags(stored, false);
    EXPECT_EQ(ToStrings(stored), (std::vector<std::string>{"First", "", "Third", "Last"}));
}

TEST_F(TagManagerTest, StoredLayerNamesNeverReplaceBuiltInOrTakenLayers)
{
    dynamic_array<EngineString> layers;
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
        layers.push_back(EngineString(("Stored " + std::to_string(layer)).c_str()));
    layers[9] = "Water";
    LogCapture log;
    m_Tags->ApplyStoredLayerNames(layers);

    EXPECT_STREQ(m_Tags->LayerToName(0).c_str(), "Default");
    EXPECT_STREQ(m_Tags->LayerToName(3).c_str(), "");
    EXPECT_STREQ(m_Tags->LayerToName(8).c_str(), "Stored 8");
    EXPECT_STREQ(m_Tags->LayerToName(31).c_str(), "Stored 31");
    // A name already used elsewhere is logged but still names the free layer.
    EXPECT_STREQ(m_Tags->LayerToName(9).c_str(), "Water");
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_TRUE(log.Contains("Default GameObject BitMask: Water already registered"));

    log.Clear();
    m_Tags->RegisterDefaultLayer(8, "Renamed");
    EXPECT_STREQ(m_Tags->LayerToName(8).c_str(), "Stored 8");
    EXPECT_TRUE(log.Contains("Default GameObject BitMask for name: Renamed already registered"));

    // A short list names only the layers it reaches; Reset brings back the defaults.
    m_Tags->Reset();
    m_Tags->ApplyStoredLayerNames(Names({"a", "b", "c", "d", "e", "f", "g", "h", "Eight"}));
    EXPECT_STREQ(m_Tags->LayerToName(8).c_str(), "Eight");
    EXPECT_STREQ(m_Tags->LayerToName(9).c_str(), "");
    EXPECT_STREQ(m_Tags->LayerToName(1).c_str(), "TransparentFX");
}

TEST_F(TagManagerTest, SortingLayerValuesCountFromTheDefaultLayer)
{
    SetSortingLayers({{"A", 5}, {"Default", 0}, {"B", 9}});
    EXPECT_EQ(m_Tags->GetDefaultSortingLayerPosition(), 1);

    struct Case
    {
        uint32_t uniqueID;
        int32_t value;
        bool valid;
    };
    const Case byID[] = {{9, 1, true}, {5, -1, true}, {0, 0, true}, {77, 0, false}};
    for (const Case& c : byID)
    {
        EXPECT_EQ(m_Tags->GetSortingLayerValueFromUniqueID(c.uniqueID), c.value) << c.uniqueID;
        EXPECT_EQ(m_Tags->IsSortingLayerUniqueIDValid(c.uniqueID), c.valid) << c.uniqueID;
    }
    const std::pair<int32_t, uint32_t> byValue[] = {{-1, 5}, {0, 0}, {1, 9}, {2, 0}, {-2, 0}, {INT32_MIN, 0}};
    for (const auto& [value, uniqueID] : byValue)
        EXPECT_EQ(m_Tags->GetSortingLayerUniqueIDFromValue(value), uniqueID) << value;
}

TEST_F(TagManagerTest, StoredSortingLayersWithoutDefaultGetItInFront)
{
    SetSortingLayers({{"A", 5}, {"B", 9}});
    const dynamic_array<SortingLayerEntry>& layers = m_Tags->GetSortingLayers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_STREQ(layers[0].name.c_str(), "Default");
    EXPECT_EQ(layers[0].uniqueID, 0u);
    EXPECT_EQ(m_Tags->GetDefaultSortingLayerPosition(), 0);
    EXPECT_EQ(m_Tags->GetSortingLayerValueFromUniqueID(9), 2);
}
} // namespace

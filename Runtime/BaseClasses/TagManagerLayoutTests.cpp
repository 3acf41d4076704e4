#include "Runtime/BaseClasses/TagManagerLayout.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Fields by name, in memory: a write fills them, a read takes the present ones.
class FieldMapTransfer
{
  public:
    FieldMapTransfer(bool reading, bool fileData, int32_t version)
        : m_Reading(reading), m_FileData(fileData), m_Version(version)
    {
    }

    bool IsReading() const { return m_Reading; }
    bool IsWritingFileData() const { return m_FileData; }
    void SetVersion(int32_t) {}
    bool StoredVersionEquals(int32_t version) const { return m_Version == version; }

    bool Transfer(const char* name, dynamic_array<EngineString>& value)
    {
        order.push_back(name);
        if (!m_Reading)
        {
            auto& stored = stringLists[name];
            for (const EngineString& s : value)
                stored.emplace_back(s.c_str());
            return true;
        }
        auto found = stringLists.find(name);
        if (found == stringLists.end())
            return false;
        value.clear();
        for (const std::string& s : found->second)
            value.push_back(EngineString(s.c_str()));
        return true;
    }
    bool Transfer(const char* name, EngineString& value)
    {
        order.push_back(name);
        auto found = strings.find(name);
        if (!m_Reading || found == strings.end())
            return false;
        value = found->second.c_str();
        return true;
    }
    bool Transfer(const char* name, dynamic_array<SortingLayerEntry>& value)
    {
        order.push_back(name);
        if (!m_Reading)
        {
            for (const SortingLayerEntry& entry : value)
                sortingLayers.emplace_back(entry.name.c_str(), entry.uniqueID);
            return true;
        }
        if (sortingLayers.empty())
            return false;
        value.clear();
        for (const auto& [layerName, id] : sortingLayers)
        {
            SortingLayerEntry entry;
            entry.name = layerName.c_str();
            entry.uniqueID = id;
            value.push_back(entry);
        }
        return true;
    }

    std::map<std::string, std::vector<std::string>> stringLists;
    std::map<std::string, std::string> strings;
    std::vector<std::pair<std::string, uint32_t>> sortingLayers;
    std::vector<std::string> order;

  private:
    bool m_Reading;
    bool m_FileData;
    int32_t m_Version;
};

class TagManagerLayoutTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Tags = static_cast<TagManager*>(
            Object::Produce(nullptr, TagManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Tags, nullptr);
    }
    void TearDown() override { DestroySingleObject(m_Tags); }

    std::vector<std::pair<std::string, uint32_t>> SortingLayers() const
    {
        std::vector<std::pair<std::string, uint32_t>> out;
        for (const SortingLayerEntry& entry : m_Tags->GetSortingLayers())
            out.emplace_back(entry.name.c_str(), entry.uniqueID);
        return out;
    }

    TagManager* m_Tags = nullptr;
};

TEST_F(TagManagerLayoutTest, WritingFileDataListsProjectTagsAllLayersAndSortingLayersInOrder)
{
    m_Tags->RegisterDefaultTag(20000, "Enemy");
    m_Tags->RegisterDefaultTag(20001, "");
    m_Tags->RegisterDefaultTag(20002, "Boss");
    m_Tags->RegisterDefaultLayer(8, "Ground");
    dynamic_array<SortingLayerEntry> layers;
    layers.push_back(SortingLayerEntry{EngineString("Back"), 5, 0});
    m_Tags->ApplyStoredSortingLayers(layers);

    FieldMapTransfer write(false, true, 2);
    TransferTagManagerLayout(*m_Tags, write);

    EXPECT_EQ(write.order, (std::vector<std::string>{"tags", "layers", "m_SortingLayers"}));
    EXPECT_EQ(write.stringLists["tags"], (std::vector<std::string>{"Enemy", "Boss"}));
    const std::vector<std::string>& layerNames = write.stringLists["layers"];
    ASSERT_EQ(layerNames.size(), 32u);
    EXPECT_EQ(layerNames[2], "Ignore Raycast");
    EXPECT_EQ(layerNames[8], "Ground");
    EXPECT_EQ(layerNames[9], "");
    EXPECT_EQ(write.sortingLayers, (std::vector<std::pair<std::string, uint32_t>>{{"Default", 0}, {"Back", 5}}));
}

TEST_F(TagManagerLayoutTest, ReadingStartsFromTheDefaultsAndKeepsTheBuiltInNames)
{
    m_Tags->RegisterDefaultTag(20007, "Stale");
    FieldMapTransfer read(true, false, 2);
    read.stringLists["tags"] = {"Enemy", "Player"};
    read.stringLists["layers"] = {"Overwritten", "", "", "Three", "", "", "", "", "Ground", "Sky"};
    read.sortingLayers = {{"A", 5}, {"B", 9}};
    LogCapture log;
    TransferTagManagerLayout(*m_Tags, read);

    EXPECT_EQ(m_Tags->StringToTag("Stale"), -1);
    EXPECT_EQ(m_Tags->StringToTag("Enemy"), 20000);
    EXPECT_EQ(m_Tags->StringToTag("Player"), 6);
    EXPECT_TRUE(log.Contains("Default GameObject Tag: Player already registered"));
    EXPECT_STREQ(m_Tags->LayerToName(0).c_str(), "Default");
    EXPECT_STREQ(m_Tags->LayerToName(3).c_str(), "");
    EXPECT_STREQ(m_Tags->LayerToName(8).c_str(), "Ground");
    EXPECT_STREQ(m_Tags->LayerToName(9).c_str(), "Sky");
    EXPECT_EQ(SortingLayers(), (std::vector<std::pair<std::string, uint32_t>>{{"Default", 0}, {"A", 5}, {"B", 9}}));
    EXPECT_EQ(m_Tags->GetDefaultSortingLayerPosition(), 0);
}

TEST_F(TagManagerLayoutTest, VersionOneDataNamesProjectLayersFieldByField)
{
    FieldMapTransfer read(true, false, 1);
    read.strings["Builtin Layer 0"] = "Overwritten";
    read.strings["User Layer 8"] = "Ground";
    read.strings["User Layer 31"] = "Last";
    TransferTagManagerLayout(*m_Tags, read);

    EXPECT_EQ(std::count(read.order.begin(), read.order.end(), "layers"), 0);
    EXPECT_EQ(read.order[1], "Builtin Layer 0");
    EXPECT_EQ(read.order[9], "User Layer 8");
    EXPECT_STREQ(m_Tags->LayerToName(0).c_str(), "Default");
    EXPECT_STREQ(m_Tags->LayerToName(8).c_str(), "Ground");
    EXPECT_STREQ(m_Tags->LayerToName(9).c_str(), "");
    EXPECT_STREQ(m_Tags->LayerToName(31).c_str(), "Last");
    // Absent sorting layers still leave the default one.
    EXPECT_EQ(SortingLayers(), (std::vector<std::pair<std::string, uint32_t>>{{"Default", 0}}));
}
} // namespace

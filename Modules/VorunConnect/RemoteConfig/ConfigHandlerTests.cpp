#include "Modules/VorunConnect/RemoteConfig/ConfigHandler.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Recorder
{
    std::vector<std::string> sections;
    std::vector<std::string> texts;
    std::vector<std::string> completions;
};

// Records the section and its member's "v" text.
void RecordSection(const void* userData, const EngineString& section, JsonDocumentRead& reader, bool fetched)
{
    Recorder& recorder = *static_cast<Recorder*>(const_cast<void*>(userData));
    struct Section
    {
        EngineString v;
        static const char* GetTypeString() { return "Section"; }
        void Transfer(JsonDocumentRead& transfer) { transfer.Transfer("v", v); }
    } read;
    reader.Transfer(section.c_str(), read);
    recorder.sections.push_back(std::string(section.c_str()) + (fetched ? "+" : "-"));
    recorder.texts.push_back(read.v.c_str());
}

Recorder* g_Completions = nullptr;
void RecordCompletion(bool fetched, bool changed, int32_t code)
{
    g_Completions->completions.push_back(std::to_string(fetched) + std::to_string(changed) + std::to_string(code));
}

class ConfigHandlerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Handler = VORUN_NEW(ConfigHandler, kMemCloudService)();
        g_Completions = &m_Recorder;
        m_Handler->GetUpdateCompletedListeners().Register(&RecordCompletion);
        for (const char* section : {"prefs", "connect", "absent"})
            ASSERT_TRUE(m_Handler->RegisterSectionListener(section, &RecordSection, &m_Recorder));
    }
    void TearDown() override { m_Handler->Release(); }

    ConfigHandler* m_Handler = nullptr;
    Recorder m_Recorder;
};
} // namespace

TEST_F(ConfigHandlerTest, EachDistinctDocumentReachesItsSectionsOnceInNameOrder)
{
    const EngineString document = R"({"prefs":{"v":"p"},"connect":{"v":"c"},"other":{}})";
    m_Handler->ApplyDocument(document, true, true, 200);
    m_Handler->ApplyDocument(document, false, true, 304);
    EXPECT_EQ(m_Recorder.sections, (std::vector<std::string>{"connect+", "prefs+"}));
    EXPECT_EQ(m_Recorder.texts, (std::vector<std::string>{"c", "p"}));
    EXPECT_EQ(m_Recorder.completions, (std::vector<std::string>{"11200", "00304"}));

    // After a reset of the hash the same text is applied again.
    m_Handler->ResetHash();
    m_Handler->ApplyDocument(document, false, true, 0);
    EXPECT_EQ(m_Recorder.sections.size(), 4u);
    EXPECT_EQ(m_Recorder.completions.back(), "010");
}

TEST_F(ConfigHandlerTest, FailedReadsAndBadDocumentsChangeNoSection)
{
    struct Case
    {
        const char* text;
        bool success;
        const char* completion;
    };
    const Case cases[] = {
        {R"({"connect":{"v":"c"}})", false, "00-1"},
        {R"({"connect":{"v":"c"})", true, "01-1"},
        {"[1,2]", true, "01-1"},
        {"", true, "01-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_Handler->ApplyDocument(c.text, false, c.success, -1);
        EXPECT_TRUE(m_Recorder.sections.empty());
        EXPECT_EQ(m_Recorder.completions.back(), c.completion);
    }
}

TEST_F(ConfigHandlerTest, AnUnregisteredSectionListenerHearsNothing)
{
    m_Handler->UnregisterSectionListener("connect", &RecordSection, &m_Recorder);
    EXPECT_FALSE(m_Handler->IsSectionListenerRegistered("connect", &RecordSection, &m_Recorder));
    EXPECT_TRUE(m_Handler->IsSectionListenerRegistered("prefs", &RecordSection, &m_Recorder));
    m_Handler->ApplyDocument(R"({"prefs":{"v":"p"},"connect":{"v":"c"}})", true, true, 200);
    EXPECT_EQ(m_Recorder.sections, (std::vector<std::string>{"prefs+"}));
    // The handler outlives its first holder while another reference remains.
    m_Handler->AddRef();
    m_Handler->Release();
    m_Handler->ApplyDocument(R"({"prefs":{"v":"q"}})", true, true, 200);
    EXPECT_EQ(m_Recorder.texts.back(), "q");
}

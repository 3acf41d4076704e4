// The id counter over player preferences kept in a map, the id-and-name pair and the value holder.
#include "Managed/PluginScripts/ScriptRecords.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace ScriptRecordsTests
{
using namespace Managed;
using CoreModuleValueTests::ThrownClass;

std::map<std::string, int32_t> g_Prefs;
bool g_PrefsRefuse = false;

bool HasPref(TorvicString* key) { return g_Prefs.count(TorvicStringToUtf8(key)) != 0; }
int32_t GetIntPref(TorvicString* key, int32_t fallback)
{
    const auto found = g_Prefs.find(TorvicStringToUtf8(key));
    return found != g_Prefs.end() ? found->second : fallback;
}
bool SetIntPref(TorvicString* key, int32_t value)
{
    if (g_PrefsRefuse)
        return false;
    g_Prefs[TorvicStringToUtf8(key)] = value;
    return true;
}

class ScriptRecordsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.PlayerPrefs::HasKey(System.String)",
                                 reinterpret_cast<const void*>(&HasPref));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::GetInt(System.String,System.Int32)",
                                 reinterpret_cast<const void*>(&GetIntPref));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)",
                                 reinterpret_cast<const void*>(&SetIntPref));
        g_Prefs.clear();
        g_PrefsRefuse = false;
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    template <class T> static T* New() { return reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())); }
};

TEST_F(ScriptRecordsTest, IdCounterCountsFromOneAndStartsAgainAfterAReset)
{
    EXPECT_EQ(IdCounter::Next(), 1);
    EXPECT_EQ(IdCounter::Next(), 2);
    EXPECT_EQ(IdCounter::Next(), 3);
    ASSERT_EQ(g_Prefs.size(), 1u);
    EXPECT_EQ(g_Prefs.begin()->second, 3);
    g_Prefs.clear();
    EXPECT_EQ(IdCounter::Next(), 1);
    // A stored value goes on from there.
    g_Prefs.begin()->second = 41;
    EXPECT_EQ(IdCounter::Next(), 42);
    g_PrefsRefuse = true;
    EXPECT_EQ(ThrownClass([] { IdCounter::Next(); }), "PreferenceStoreException");
}

TEST_F(ScriptRecordsTest, IdNamePairFromText)
{
    struct Case
    {
        const char* text;
        int32_t id;
        const char* name;
    };
    for (const Case& c : {Case{"7|Seven|more|text", 7, "Seven"}, Case{" -3 |", -3, ""}, Case{"12|a", 12, "a"}})
    {
        auto* pair = New<IdNamePair>();
        pair->Construct(Text(c.text));
        EXPECT_EQ(pair->get_Id(), c.id) << c.text;
        EXPECT_EQ(TorvicStringToUtf8(pair->get_Name()), c.name) << c.text;
    }
    struct Bad
    {
        const char* text;
        const char* raised;
    };
    for (const Bad& b :
         {Bad{"|name", "FormatException"}, Bad{"x|name", "FormatException"}, Bad{"1e3|name", "FormatException"},
          Bad{"9", "IndexOutOfRangeException"}, Bad{"", "FormatException"}, Bad{"99999999999|n", "OverflowException"}})
        EXPECT_EQ(ThrownClass([&] { New<IdNamePair>()->Construct(Text(b.text)); }), b.raised) << b.text;
    EXPECT_EQ(ThrownClass([&] { New<IdNamePair>()->Construct(static_cast<TorvicString*>(nullptr)); }),
              "NullReferenceException");

    auto* unnamed = New<IdNamePair>();
    unnamed->Construct();
    EXPECT_EQ(unnamed->get_Id(), 0);
    EXPECT_EQ(TorvicStringToUtf8(unnamed->get_Name()), "unnamed");
    auto* given = New<IdNamePair>();
    given->Construct(5, Text("five"));
    EXPECT_EQ(given->get_Id(), 5);
    EXPECT_EQ(TorvicStringToUtf8(given->get_Name()), "five");
}

TEST_F(ScriptRecordsTest, ValueHolderTellsWhetherItHoldsAValue)
{
    auto* empty = New<ValueHolder>();
    empty->Construct();
    EXPECT_EQ(empty->get_Value(), nullptr);
    EXPECT_FALSE(empty->get_HasValue());
    EXPECT_FALSE(empty->IsSet());
    EXPECT_TRUE(empty->get_IsEmpty());
    auto* held = New<ValueHolder>();
    System::Object* value = reinterpret_cast<System::Object*>(Text("v"));
    held->Construct(value);
    EXPECT_EQ(held->get_Value(), value);
    EXPECT_TRUE(held->get_HasValue());
    EXPECT_TRUE(held->IsSet());
    EXPECT_FALSE(held->get_IsEmpty());
}
} // namespace ScriptRecordsTests

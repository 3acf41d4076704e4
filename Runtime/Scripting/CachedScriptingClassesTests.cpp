#include "Runtime/Scripting/CachedScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class CachedScriptingClassesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ASSERT_NE(GetScriptingClassRegistry(), nullptr);
    }
};

TEST_F(CachedScriptingClassesTest, EveryCachedClassIsRegisteredOnceUnderItsScriptingName)
{
    const ScriptingClassRegistry& registry = *GetScriptingClassRegistry();
    std::set<std::string> names;
    for (size_t i = 0; i < registry.GetCount(); ++i)
        names.insert(registry.GetRecord(i).name);
    EXPECT_EQ(registry.GetCount(), kCachedScriptingClassCount);
    EXPECT_EQ(names.size(), kCachedScriptingClassCount);
    for (const char* name : {"::Scripting::VorunEngine::Object", "::Scripting::VorunEngine::ParticleSystem",
                             "::Scripting::Vorun::Collections::LowLevel::Unsafe::NativeContainerAttribute",
                             "::Scripting::VorunEngineInternal::WebRequestUtils",
                             "::Scripting::VorunEngine::Experimental::XR::XRRaycastHit"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

TEST_F(CachedScriptingClassesTest, LookupsFillTheSlotsSilentlyAndCleanupsClearThem)
{
    LogCapture log;
    GetScriptingClassRegistry()->RunAllLookups();
    EXPECT_EQ(log.GetCount(), 0u);
    using namespace CachedScriptingClasses;
    ASSERT_NE(VorunEngine_Object.klass, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(VorunEngine_MonoBehaviour.klass), "MonoBehaviour");
    EXPECT_EQ(VorunEngine_ParticleSystem.klass, nullptr) << "its module is not loaded";
    EXPECT_EQ(g_CachedObjectCachedPtrField.offset, 16);
    EXPECT_NE(g_CachedObjectCachedPtrField.field, nullptr);
    EXPECT_STREQ(g_CachedObjectCachedPtrField.name, "CachedPtr");

    VorunEngine_Object.handle.AcquireStrong(ScriptingObjectNew(VorunEngine_Object.klass));
    GetScriptingClassRegistry()->RunAllCleanups();
    EXPECT_EQ(VorunEngine_Object.klass, nullptr);
    EXPECT_FALSE(VorunEngine_Object.handle.HasTarget());
    EXPECT_EQ(VorunEngine_Object.handle.GetWeakness(), kGCHandleNone);
    EXPECT_EQ(g_CachedObjectCachedPtrField.offset, -1);
    EXPECT_EQ(g_CachedObjectCachedPtrField.field, nullptr);
}

// Each pass re-reads the count, so a lookup that registers another class has it run too.
TEST_F(CachedScriptingClassesTest, ARegistryGrowsPastItsReserveAndRunsRecordsAddedDuringAPass)
{
    static ScriptingClassRegistry* s_Registry = nullptr;
    static int s_Lookups = 0;
    static int s_Cleanups = 0;
    ScriptingClassRegistry registry;
    s_Registry = &registry;
    s_Lookups = s_Cleanups = 0;
    for (int i = 0; i < 300; ++i)
        registry.Register(
            "::Scripting::Tests::Many", [] { return (++s_Lookups, ScriptingClassPtr{}); }, [] { ++s_Cleanups; });
    registry.Register(
        "::Scripting::Tests::Adds",
        []
        {
            s_Registry->Register(
                "::Scripting::Tests::Added", [] { return (s_Lookups += 1000, ScriptingClassPtr{}); }, nullptr);
            return ScriptingClassPtr{};
        },
        nullptr);
    registry.RunAllLookups();
    EXPECT_EQ(s_Lookups, 1300);
    registry.RunAllCleanups();
    EXPECT_EQ(s_Cleanups, 300);
    EXPECT_EQ(registry.GetCount(), 302u);
}
} // namespace

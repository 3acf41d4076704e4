/*
 * Follows one class pair through the method cache: a hit through the base class, a miss, a class
 * change that the cache does not notice, and the domain unload that makes it look again. The entry
 * count shows when an answer was stored or dropped.
 */
#include "Runtime/Mono/ScriptMethodCache.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

namespace ScriptMethodCacheTests
{
// Gives the added methods a body; the test compares method pointers and never calls them.
TorvicObject* ReturnNothing(const TorvicMethod*, void*, void**) { return nullptr; }

TorvicMethod* AddInstanceMethod(ScriptingClassPtr klass, const char* name)
{
    return TorvicClassBuilderBase(klass).AddMethod(name, TorvicTypeOfClass(TorvicVoidClass(), false), {}, true,
                                                   kTorvicMethodPublic, &ReturnNothing, nullptr, -1);
}

TEST(ScriptMethodCacheTest, MissesAreRememberedUntilTheDomainUnloads)
{
    EnsureTestScriptingRuntime();
    ScriptingClassPtr base =
        torvic_class_define(torvic_image_create("MethodCacheTests.dll"), "Game", "Base",
                            ScriptingClassFromName(ScriptingGetCorlib(), "System", "Object"), kTorvicTypePublic);
    ScriptingClassPtr derived =
        torvic_class_define(torvic_image_create("MethodCacheTests.dll"), "Game", "Derived", base, kTorvicTypePublic);
    // Ping exists only on the base, so finding it through Derived shows that the search climbs the
    // hierarchy.
    const TorvicMethod* ping = AddInstanceMethod(base, "Ping");
    // The table is global, so entries from earlier tests would upset the counts below.
    ClearScriptMethodCache();

    EXPECT_EQ(ScriptingFindMethodCached(derived, "Ping"), ping);
    EXPECT_EQ(ScriptingFindMethodCached(derived, "Pong"), nullptr);
    // One entry is the hit for Ping and the other the miss for Pong, both under Derived.
    EXPECT_EQ(GetScriptMethodCacheEntryCount(), 2u);

    // Found and missed answers stand, even once the class changes.
    const TorvicMethod* pong = AddInstanceMethod(derived, "Pong");
    EXPECT_EQ(ScriptingFindMethodCached(derived, "Pong"), nullptr);
    EXPECT_EQ(ScriptingFindMethodCached(derived, "Ping"), ping);
    EXPECT_EQ(GetScriptMethodCacheEntryCount(), 2u);

    // Fires the callback that the cache registered at start-up, not the clear function directly,
    // so the hook itself is tested.
    GlobalCallbacks::Get().beforeDomainUnload.Invoke();
    EXPECT_EQ(GetScriptMethodCacheEntryCount(), 0u);
    EXPECT_EQ(ScriptingFindMethodCached(derived, "Pong"), pong);
    ClearScriptMethodCache();
}
} // namespace ScriptMethodCacheTests

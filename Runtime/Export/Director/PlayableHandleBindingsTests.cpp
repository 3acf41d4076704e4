/*
 * Checks the playable handle bindings with a hand-built graph node and with a real playable. Both
 * tests rest on one rule, that a handle names its node only while their versions are equal, and
 * they break it from opposite sides: the first changes the node's version, the second the
 * handle's.
 */
#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Scripting/CachedScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace
{
using PlayableHandleBindingsTest = BindingTest;

auto IsValidCall()
{
    return Icall<bool(const HPlayable*)>(
        "VorunEngine.Playables.PlayableHandle::IsValid_Injected(VorunEngine.Playables.PlayableHandle&)");
}

auto GetTypeCall()
{
    return Icall<ScriptingObjectPtr(const HPlayable*)>(
        "VorunEngine.Playables.PlayableHandle::GetPlayableType_Injected(VorunEngine.Playables.PlayableHandle&)");
}

TEST_F(PlayableHandleBindingsTest, AHandleIsValidOnlyWhileItsNodeHasItsVersion)
{
    auto isValid = IsValidCall();
    EXPECT_FALSE(isValid(&kNullPlayableHandle));

    // Node and handle both start at 11, so the handle is valid; the increment below leaves 12
    // against 11.
    HandleNode node = {{}, 11, nullptr};
    HPlayable handle = {&node, 11};
    EXPECT_TRUE(isValid(&handle));
    // A released node has a new version: the handle stays invalid.
    ++node.version;
    EXPECT_FALSE(isValid(&handle));
}

TEST_F(PlayableHandleBindingsTest, TheTypeOfALivePlayableIsItsManagedClassAndOtherHandlesRaise)
{
    auto getType = GetTypeCall();
    Playable playable;
    const HPlayable handle = playable.GetHandle();
    ScriptingObjectPtr type = nullptr;
    // RaisedBy gives null when nothing was raised, and the type comes out through the captured
    // variable.
    EXPECT_EQ(RaisedBy([&] { type = getType(&handle); }), nullptr);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(type), CachedScriptingClasses::VorunEngine_Playables_Playable.klass);

    // The node is still the live one, so only the version, one too high, can make this handle
    // raise.
    const HPlayable stale = {handle.node, handle.version + 1};
    const HPlayable null = kNullPlayableHandle;
    for (const HPlayable* bad : {&stale, &null})
    {
        ScriptingObjectPtr exception = RaisedBy([&] { getType(bad); });
        EXPECT_NE(exception, nullptr);
    }
}
} // namespace

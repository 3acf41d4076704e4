/*
 * Checks handle equality and hashing, the null playable, the binding defaults, and what a playable
 * asset answers when it is null or destroyed. Each test starts the scripting runtime first,
 * because boxing, class lookups and object creation depend on it. CountingAsset is a registered
 * test class whose counter shows whether its CreatePlayable was reached.
 */
#include "Managed/EngineApi/core/CoreModulePlayableAsset.h"
#include "Managed/EngineApi/core/CoreModulePlayables.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CoreModulePlayablesTests
{
using namespace Managed::VorunEngine::Playables;
using CoreModuleValueTests::Box;
using CoreModuleValueTests::BoxedEquals;
using CoreModuleValueTests::BoxedHash;

// Makes a made-up node address. The tests only compare and hash such pointers, so nothing has to
// live there.
void* Node(uintptr_t address) { return reinterpret_cast<void*>(address); }

TEST(CoreModulePlayablesTest, HandlesAreEqualByPointerAndVersion)
{
    EnsureTestScriptingRuntime();
    const PlayableHandle null = PlayableHandle::get_Null();
    EXPECT_EQ(null.m_Handle, nullptr);
    EXPECT_EQ(null.m_Version, 10u);
    const PlayableHandle handle{Node(0x1000), 3};
    // Each row changes one thing against pointer 0x1000 with version 3. The boxed Playable holds
    // the very same handle, so only its type can make it unequal.
    const struct
    {
        const char* what;
        Managed::System::Object* other;
        bool equal;
    } cases[] = {
        {"same pointer and version", Box(PlayableHandle{Node(0x1000), 3}), true},
        {"same pointer, other version", Box(PlayableHandle{Node(0x1000), 4}), false},
        {"other pointer", Box(PlayableHandle{Node(0x2000), 3}), false},
        {"a boxed playable of the same handle", Box(Playable{handle}), false},
        {"null", nullptr, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(BoxedEquals(handle, test.other), test.equal) << test.what;
    EXPECT_TRUE(PlayableHandle::op_Equality(null, PlayableHandle::get_Null()));
    EXPECT_FALSE(PlayableHandle::op_Equality(handle, PlayableHandle{Node(0x1000), 4}));
    // The pointer is wider than 32 bits on purpose: its low half is 0x10, so the expected hash is
    // 0x10 ^ 3 = 0x13 and the high digits must drop out.
    EXPECT_EQ(BoxedHash(PlayableHandle{Node(0x1234500000010), 3}), 0x10 ^ 3);
}

TEST(CoreModulePlayablesTest, TheNullPlayableHoldsTheNullHandle)
{
    EnsureTestScriptingRuntime();
    const Playable null = Playable::get_Null();
    EXPECT_EQ(null.m_Handle.m_Handle, nullptr);
    EXPECT_EQ(null.m_Handle.m_Version, 10u);
    Playable made;
    // The version is the null handle's 10, so the pointer alone must make this unequal.
    made.Construct(PlayableHandle{Node(0x40), 10});
    EXPECT_FALSE(made.Equals(null));
    made.Construct(PlayableHandle::get_Null());
    EXPECT_TRUE(made.Equals(null));
}

TEST(CoreModulePlayablesTest, BindingsDefaultToNoneAndAnInfiniteDuration)
{
    EnsureTestScriptingRuntime();
    // The test reads the statics directly, which runs no class constructor; before this call
    // s_None is null and the duration 0.0.
    torvic_class_init(TorvicClassOf<PlayableBinding>());
    ASSERT_NE(PlayableBinding::s_None, nullptr);
    EXPECT_EQ(TorvicArrayLength(PlayableBinding::s_None), 0);
    EXPECT_TRUE(std::isinf(PlayableBinding::s_DefaultDuration) && PlayableBinding::s_DefaultDuration > 0.0);
}
} // namespace CoreModulePlayablesTests

namespace Managed::PlayablesTests
{
// An asset whose playable is never null; it counts the calls.
struct CountingAsset : VorunEngine::Playables::PlayableAsset
{
    static inline int32_t s_Created = 0;
    VorunEngine::Playables::Playable CreatePlayable(VorunEngine::Playables::PlayableGraph, VorunEngine::GameObject*)
    {
        ++s_Created;
        // Pointer 0x80 with version 1 cannot be mistaken for the null handle that the test
        // expects.
        return VorunEngine::Playables::Playable{{reinterpret_cast<void*>(0x80), 1}};
    }
};
TORVIC_CLASS("PlayablesTests.dll", CountingAsset, VorunEngine::Playables::PlayableAsset, "PlayablesTests",
             "CountingAsset", kTorvicTypePublic)
{
    Virtual<&CountingAsset::CreatePlayable>("CreatePlayable");
}
} // namespace Managed::PlayablesTests

namespace CoreModulePlayablesTests
{
using Managed::PlayablesTests::CountingAsset;

TEST(CoreModulePlayablesTest, ADestroyedAssetMakesTheNullPlayableAndDurationsDefaultToInfinity)
{
    EnsureTestScriptingRuntime();
    // Never bound to a native object: the engine-object test reads it as destroyed.
    auto* asset = reinterpret_cast<CountingAsset*>(torvic_object_new(TorvicClassOf<CountingAsset>()));
    for (PlayableAsset* given : {static_cast<PlayableAsset*>(nullptr), static_cast<PlayableAsset*>(asset)})
    {
        // Starts from values that are not the null handle's, so the checks below pass only if the
        // call really writes its result.
        Playable written{{reinterpret_cast<void*>(0x1), 99}};
        PlayableAsset::Internal_CreatePlayable(given, PlayableGraph{}, nullptr, &written);
        EXPECT_EQ(written.m_Handle.m_Handle, nullptr);
        EXPECT_EQ(written.m_Handle.m_Version, 10u);
    }
    // The null result must come from the check on the asset and not from the override, which would
    // have raised this count.
    EXPECT_EQ(CountingAsset::s_Created, 0);

    double duration = 0.0;
    PlayableAsset::Internal_GetPlayableAssetDuration(asset, &duration);
    EXPECT_TRUE(std::isinf(duration) && duration > 0.0);
    EXPECT_EQ(TorvicArrayLength(asset->get_outputs()), 0);
    // Unlike the creation call, which answers a null asset with the null playable, the duration
    // call raises for one.
    EXPECT_EQ(
        CoreModuleValueTests::ThrownClass([] { PlayableAsset::Internal_GetPlayableAssetDuration(nullptr, nullptr); }),
        "NullReferenceException");
}
} // namespace CoreModulePlayablesTests

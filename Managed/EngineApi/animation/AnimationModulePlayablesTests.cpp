/*
 * Checks how playables accept, refuse and compare handles, using a fake graph in place of the
 * engine's. The fixture registers two native queries that look nodes up in g_Nodes, so whether a
 * handle is valid, and of which kind, depends on its address and version in that map. The tests
 * then build playables from such handles and compare the class name of the exception raised, or
 * the handle stored, with what is expected.
 */
#include "Managed/EngineApi/animation/AnimationModulePlayables.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace Managed::VorunEngine::Animations;
using Managed::VorunEngine::Playables::PlayableOutput;
using Managed::VorunEngine::Playables::PlayableOutputHandle;

// The playable graph these tests stand in for: node address → (live version, playable type).
struct FakeNode
{
    // A handle reaches the node only while its own version equals this one, so {kMixerNode, 2} is
    // stale against a node at version 1.
    uint32_t version;
    TorvicClass* kind;
};
std::map<void*, FakeNode> g_Nodes;

// An unknown address and an outdated version both give null, so the two natives below can't tell
// them apart. The result points into the map and lasts only as long as its entry.
const FakeNode* Live(const PlayableHandle* handle)
{
    const auto found = g_Nodes.find(handle->m_Handle);
    return found != g_Nodes.end() && found->second.version == handle->m_Version ? &found->second : nullptr;
}
bool IsValidNative(PlayableHandle* handle) { return Live(handle) != nullptr; }
TorvicObject* PlayableTypeNative(PlayableHandle* handle)
{
    const FakeNode* node = Live(handle);
    // The type object comes from the class stored in the node; a handle that isn't live has no
    // type.
    return node != nullptr ? torvic_class_get_system_type(node->kind) : nullptr;
}

// These addresses are map keys and are not dereferenced; they only have to differ from each other.
void* const kLayerMixerNode = reinterpret_cast<void*>(0x100);
void* const kMixerNode = reinterpret_cast<void*>(0x200);
void* const kControllerNode = reinterpret_cast<void*>(0x300);
void* const kOffsetNode = reinterpret_cast<void*>(0x400);

class AnimationPlayablesTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The runtime has to be up before internal calls are registered and classes are looked up
        // for the nodes.
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.Playables.PlayableHandle::IsValid_Injected",
                                 reinterpret_cast<const void*>(&IsValidNative));
        torvic_add_internal_call("VorunEngine.Playables.PlayableHandle::GetPlayableType_Injected",
                                 reinterpret_cast<const void*>(&PlayableTypeNative));
        // Every node starts at version 1, so the tests write 1 for a live handle and another
        // number for a stale one.
        g_Nodes = {{kLayerMixerNode, {1, TorvicClassOf<AnimationLayerMixerPlayable>()}},
                   {kMixerNode, {1, TorvicClassOf<AnimationMixerPlayable>()}},
                   {kControllerNode, {1, TorvicClassOf<AnimatorControllerPlayable>()}},
                   {kOffsetNode, {1, TorvicClassOf<AnimationOffsetPlayable>()}}};
    }
};

// Runs each handle through both checked constructors. The kind matters only for a valid handle:
// the mixer node is refused at version 1 but accepted at version 2, where the handle is stale.
TEST_F(AnimationPlayablesTest, CheckedConstructorsAcceptTheirOwnKindAndInvalidHandles)
{
    const struct
    {
        const char* what;
        PlayableHandle handle;
        const char* layerMixerRaises;
        const char* offsetRaises;
    } cases[] = {
        {"a layer mixer", {kLayerMixerNode, 1}, "", "InvalidCastException"},
        {"a mixer of another kind", {kMixerNode, 1}, "InvalidCastException", "InvalidCastException"},
        {"an offset", {kOffsetNode, 1}, "InvalidCastException", ""},
        {"a stale version", {kMixerNode, 2}, "", ""},
        {"the null handle", PlayableHandle::get_Null(), "", ""},
    };
    for (const auto& test : cases)
    {
        AnimationLayerMixerPlayable mixer{};
        EXPECT_EQ(CorlibRaisedClassName([&] { mixer.Construct(test.handle); }), test.layerMixerRaises) << test.what;
        if (*test.layerMixerRaises == '\0')
        {
            // An accepted handle is stored unchanged, even an invalid one, so the stale row must
            // read back with version 2.
            EXPECT_TRUE(PlayableHandle::op_Equality(mixer.GetHandle(), test.handle)) << test.what;
        }
        AnimationOffsetPlayable offset{};
        EXPECT_EQ(CorlibRaisedClassName([&] { offset.Construct(test.handle); }), test.offsetRaises) << test.what;
    }
}

// Covers the one-time rule of the controller playable: once it holds a valid handle, no other can
// be set.
TEST_F(AnimationPlayablesTest, TheControllerPlayableTakesOneValidHandle)
{
    AnimatorControllerPlayable playable{};
    playable.Construct({kControllerNode, 1});
    EXPECT_EQ(playable.GetHandle().m_Handle, kControllerNode);
    // Setting the very same handle again raises too, since the rule looks at what is already
    // stored and not at whether the value would change.
    EXPECT_EQ(CorlibRaisedClassName([&] { playable.SetHandle({kControllerNode, 1}); }), "InvalidOperationException");

    AnimatorControllerPlayable other{};
    // This handle is live, so its kind is checked, and a mixer is not a controller.
    EXPECT_EQ(CorlibRaisedClassName([&] { other.Construct({kMixerNode, 1}); }), "InvalidCastException");
    // Invalid handles never lock the playable.
    AnimatorControllerPlayable empty{};
    empty.Construct(PlayableHandle::get_Null());
    // Version 5 doesn't match the node's version 1, so this handle is invalid and its mixer kind
    // raises nothing.
    empty.SetHandle({kMixerNode, 5});
    EXPECT_EQ(empty.GetHandle().m_Version, 5u);
}

TEST_F(AnimationPlayablesTest, NullPlayablesHoldTheNullHandleAndEqualityIsByPointerAndVersion)
{
    for (const PlayableHandle handle :
         {AnimationLayerMixerPlayable::get_Null().GetHandle(), AnimationOffsetPlayable::get_Null().GetHandle(),
          AnimatorControllerPlayable::get_Null().GetHandle()})
        EXPECT_TRUE(PlayableHandle::op_Equality(handle, PlayableHandle::get_Null()));

    // The nested braces initialise the playable, its TypedPlayable base and the handle inside
    // that.
    const AnimationMixerPlayable a{{{kMixerNode, 1}}};
    EXPECT_TRUE(AnimationMixerPlayable{a}.Equals(AnimationMixerPlayable{{{kMixerNode, 1}}}));
    EXPECT_FALSE(AnimationMixerPlayable{a}.Equals(AnimationMixerPlayable{{{kMixerNode, 2}}}));
    // The version agrees here and only the address differs; the line before has it the other way
    // round.
    EXPECT_FALSE(AnimationMixerPlayable{a}.Equals(AnimationMixerPlayable{{{kLayerMixerNode, 1}}}));
    // A default playable holds a zero handle, which is invalid.
    EXPECT_FALSE(AnimationClipPlayable{}.GetHandle().IsValid());
}

TEST_F(AnimationPlayablesTest, OutputHandlesHaveTheirOwnNullAndCompareExactly)
{
    const PlayableOutputHandle null = PlayableOutputHandle::get_Null();
    EXPECT_EQ(null.m_Handle, nullptr);
    // The null handle carries the largest signed 32-bit value as its version, so a zeroed handle
    // is not equal to it.
    EXPECT_EQ(null.m_Version, 2147483647u);
    EXPECT_TRUE(PlayableOutput::get_Null().Equals(PlayableOutput{null}));

    PlayableOutputHandle handle{reinterpret_cast<void*>(0x1234500000010), 3};
    // The address has bits set above the low 32, and the expected hash leaves them out: the low
    // half is 0x10, and 0x10 ^ 3 is 0x13.
    EXPECT_EQ(handle.GetHashCode(), 0x10 ^ 3);
    EXPECT_TRUE(PlayableOutputHandle::op_Equality(handle, {handle.m_Handle, 3}));
    EXPECT_TRUE(PlayableOutputHandle::op_Inequality(handle, {handle.m_Handle, 4}));
    PlayableOutputHandle same = handle;
    // Same address and version as the output handle but another boxed type, so the false result
    // below can only come from the type.
    PlayableHandle playableHandle{handle.m_Handle, 3};
    const struct
    {
        const char* what;
        Managed::System::Object* other;
        bool equal;
    } cases[] = {
        {"a boxed equal handle",
         reinterpret_cast<Managed::System::Object*>(torvic_value_box(TorvicClassOf<PlayableOutputHandle>(), &same)),
         true},
        {"a boxed playable handle",
         reinterpret_cast<Managed::System::Object*>(torvic_value_box(TorvicClassOf<PlayableHandle>(), &playableHandle)),
         false},
        {"null", nullptr, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(handle.Equals(test.other), test.equal) << test.what;
}
} // namespace

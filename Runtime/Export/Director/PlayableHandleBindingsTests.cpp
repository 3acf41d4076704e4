#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Export/BindingTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using PlayableHandleBindingsTest = BindingTest;

TEST_F(PlayableHandleBindingsTest, AHandleIsValidOnlyWhileItsNodeHasItsVersion)
{
    auto isValid =
        Icall<bool(const HPlayable*)>("VorunEngine.Playables.PlayableHandle::IsValid_Injected(VorunEngine.Playables."
                                      "PlayableHandle&)");
    auto getType = Icall<ScriptingObjectPtr(const HPlayable*)>(
        "VorunEngine.Playables.PlayableHandle::GetPlayableType_Injected(VorunEngine.Playables.PlayableHandle&)");
    EXPECT_FALSE(isValid(&kNullPlayableHandle));
    EXPECT_EQ(getType(&kNullPlayableHandle), nullptr);

    HandleNode node = {nullptr, 11, nullptr};
    HPlayable handle = {&node, 11};
    EXPECT_TRUE(isValid(&handle));
    // A released node has a new version: the handle stays invalid.
    ++node.version;
    EXPECT_FALSE(isValid(&handle));
    EXPECT_EQ(getType(&handle), nullptr);
}
} // namespace

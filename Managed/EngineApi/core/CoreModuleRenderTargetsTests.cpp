#include "Managed/EngineApi/core/CoreModuleRenderTargets.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

namespace CoreModuleRenderTargetsTests
{
using CoreModuleValueTests::Box;
using CoreModuleValueTests::BoxedEquals;
using CoreModuleValueTests::BoxedHash;
using Managed::VorunEngine::Rendering::BuiltinRenderTextureType;
using Managed::VorunEngine::Rendering::RenderTargetIdentifier;

RenderTargetIdentifier Identifier(int32_t type)
{
    RenderTargetIdentifier identifier{};
    identifier.Construct(BuiltinRenderTextureType(type));
    return identifier;
}

TEST(ManagedRenderTargetIdentifierTest, EqualityCoversEveryFieldAndTheHashOnlyTheFirstThree)
{
    EnsureTestScriptingRuntime();
    RenderTargetIdentifier a = Identifier(2);
    RenderTargetIdentifier b = Identifier(2);
    EXPECT_EQ(a.m_NameID, -1);
    EXPECT_EQ(a.m_CubeFace, -1);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(BoxedEquals(a, Box(b)));
    EXPECT_EQ(BoxedHash(a), BoxedHash(b));
    EXPECT_EQ(BoxedHash(a), 2 * 529 - 23) << "type x 529 + name id x 23 + instance id";

    a.m_MipLevel = 1;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode()) << "the mip level is not hashed";
    a = b;
    a.m_BufferPointer = &a;
    EXPECT_FALSE(a.Equals(b));

    EXPECT_FALSE(BoxedEquals(b, nullptr));
    EXPECT_FALSE(BoxedEquals(b, Box(int32_t{2}))) << "another class";
    RenderTargetIdentifier large = Identifier(0x7fffffff);
    large.m_NameID = 0x7fffffff;
    EXPECT_EQ(large.GetHashCode(), static_cast<int32_t>(0x7fffffffu * 529u + 0x7fffffffu * 23u)) << "wraps";
}
} // namespace CoreModuleRenderTargetsTests

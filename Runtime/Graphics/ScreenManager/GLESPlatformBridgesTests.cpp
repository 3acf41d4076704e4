#include "Runtime/Graphics/ScreenManager/GLESPlatformBridges.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr uint64_t kNoContext = 0xDEADDEADDEADDEADull;

// One sequence: the main context is made once per process, so the steps depend on their order.
TEST(GLESPlatformBridges, MainContextIsMadeOnceAndMovesInAndOutOfCurrent)
{
    EXPECT_FALSE(MakeMainContextCurrent());
    EXPECT_EQ(GetCurrentGLESContext(), kNoContext);

    ASSERT_TRUE(InitializeGLESPlatform(3));
    const uint64_t mainId = GetCurrentGLESContext();
    EXPECT_NE(mainId, kNoContext);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 3", 11), 0) << version;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_TRUE(ClearCurrentContext());
    EXPECT_EQ(GetCurrentGLESContext(), kNoContext);
    EXPECT_TRUE(ClearCurrentContext());
    EXPECT_EQ(GetCurrentGLESContext(), kNoContext);

    EXPECT_TRUE(MakeMainContextCurrent());
    EXPECT_EQ(GetCurrentGLESContext(), mainId);

    // A second start-up, even at another version, keeps the context every other one shares.
    ASSERT_TRUE(ClearCurrentContext());
    ASSERT_TRUE(InitializeGLESPlatform(2));
    EXPECT_EQ(GetCurrentGLESContext(), mainId);
    ASSERT_TRUE(ClearCurrentContext());
}

TEST(GLESPlatformBridges, ContextIsNeverReportedLost)
{
    bool lost = true;
    EXPECT_TRUE(QueryOptionalFeature(&lost));
    EXPECT_FALSE(lost);
    EXPECT_TRUE(QueryOptionalFeature(nullptr));
}
} // namespace

// Texture records in the process-wide texture-id map: find or create, replacement and growth.
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"

#include "Runtime/GfxDevice/DelayedDeletor.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <gtest/gtest.h>

namespace
{
class GLTextureRecordTest : public ::testing::Test
{
  protected:
    void SetUp() override { CreateTextureIdMap(); }
    void TearDown() override
    {
        // The map stores the records as integers, so they are freed through this callback while it
        // still exists.
        GetTextureIdMap()->Clear([](intptr_t value)
                                 { DeleteGLTextureRecord(reinterpret_cast<GLTextureRecord*>(value)); });
        DestroyTextureIdMap();
        // Two runs empty the queue of retired tables, as the growth test below checks.
        ExecuteDeferredMainThreadCallbacks();
        ExecuteDeferredMainThreadCallbacks();
    }
};

TEST_F(GLTextureRecordTest, ANewRecordHasTheDefaultsAndIsFoundAgain)
{
    GLTextureRecord* record = FindOrCreateGLTextureRecord(TextureID(12));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, 0u);
    EXPECT_EQ(record->target, static_cast<uint32_t>(GL_TEXTURE_2D));
    EXPECT_EQ(record->format, 8u);
    EXPECT_EQ(record->mipCount, 1u);
    EXPECT_EQ(FindOrCreateGLTextureRecord(TextureID(12)), record);
    EXPECT_EQ(FindGLTextureRecord(TextureID(12)), record);
    EXPECT_EQ(FindGLTextureRecord(TextureID(13)), nullptr);
    // A default id is invalid, so nothing is created for it.
    EXPECT_EQ(FindOrCreateGLTextureRecord(TextureID()), nullptr);
    RemoveGLTextureRecord(TextureID(12));
    EXPECT_EQ(FindGLTextureRecord(TextureID(12)), nullptr);
}

TEST_F(GLTextureRecordTest, TheSeventeenthIdDoublesTheTableAndTheOldOneGoesAfterTheFrame)
{
    // Drains what earlier tests left, so that the pending counts below are this test's own.
    ExecuteDeferredMainThreadCallbacks();
    ExecuteDeferredMainThreadCallbacks();
    TextureIdMap& map = *GetTextureIdMap();
    for (int32_t id = 1; id <= 16; ++id)
        FindOrCreateGLTextureRecord(TextureID(id));
    // Sixteen ids fill half of the 32 buckets, and the next new id doubles the table to 64.
    EXPECT_EQ(map.GetBucketCount(), 32u);
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 0u);

    // Replacing an existing id's record does not grow the table.
    GLTextureRecord* replacement = NewGLTextureRecord();
    // The old record has to be fetched before the insert, which overwrites the map's pointer to
    // it.
    GLTextureRecord* old = FindGLTextureRecord(TextureID(3));
    InsertGLTextureRecord(TextureID(3), replacement);
    DeleteGLTextureRecord(old);
    EXPECT_EQ(FindGLTextureRecord(TextureID(3)), replacement);
    EXPECT_EQ(map.GetBucketCount(), 32u);

    FindOrCreateGLTextureRecord(TextureID(17));
    EXPECT_EQ(map.GetBucketCount(), 64u);
    // The outgrown table waits in the deferred queue instead of being freed at once, because a
    // reader on another thread may still be walking it.
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 1u);
    ExecuteDeferredMainThreadCallbacks();
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 0u);
    // Growth has to carry over all the entries, including the replaced one.
    for (int32_t id = 1; id <= 17; ++id)
        EXPECT_NE(FindGLTextureRecord(TextureID(id)), nullptr) << id;
}
} // namespace

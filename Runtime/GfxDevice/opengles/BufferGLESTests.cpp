// Device buffers, the uniform-buffer store and the memory-barrier tracker: usage classes, buffer
// renaming when the GPU may still read, mapped writes, barrier masks on a recorded driver and a
// real glMemoryBarrier on Mesa.
#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBarrierTracker.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordedCallLayerGLES.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Arguments = std::vector<int64_t>;

// The default of 256 bytes matters to the mapped write test, whose offset of 64 leaves 192 bytes.
GfxBufferDesc Desc(int32_t target, int32_t mode, uint64_t size = 256)
{
    GfxBufferDesc desc{};
    desc.size = size;
    desc.target = target;
    desc.usageMode = mode;
    return desc;
}

// Vertex buffers accept modes 0 to 3, so 7 falls back to 1. Index buffers accept 0 to 2, so 2
// gives 4 + 2 = 6 and 3 falls back to 5. With both the shader-written and the vertex bit set, the
// shader-written class wins.
TEST(BufferGLES, UsageFollowsTargetAndUpdateMode)
{
    EXPECT_EQ(BufferGLES::UsageFor(Desc(1, 3)), 3);
    EXPECT_EQ(BufferGLES::UsageFor(Desc(1, 7)), 1);
    EXPECT_EQ(BufferGLES::UsageFor(Desc(2, 3)), 5);
    EXPECT_EQ(BufferGLES::UsageFor(Desc(2, 2)), 6);
    EXPECT_EQ(BufferGLES::UsageFor(Desc(4 | 1, 0)), 9);
    EXPECT_EQ(BufferGLES::UsageFor(Desc(0, 0)), 0);
}

TEST(GLESBarrierTracker, FlushesIssueWhatTheCallAllows)
{
    // The capabilities are global, so they are reset before and after the test to keep its level
    // from reaching other tests.
    CleanupGraphicsCaps();
    RecordedCallLayerGLES m;
    m.Load(kGLContextLevelES31);
    GLESBarrierTracker barriers;

    // Two flushes with nothing pending leave the counter alone.
    barriers.Flush(m.layer);
    barriers.Flush(m.layer);
    EXPECT_EQ(barriers.counter, 0);
    EXPECT_EQ(m.driver.CountCalls("glMemoryBarrier"), 0u);

    // A texture fetch pending before a dispatch is issued: the dispatch mask has it.
    int64_t textureStamp = 0;
    barriers.RecordWrite(0x8, textureStamp);
    barriers.allowed = GLESBarrierTracker::kAllowedDispatch;
    barriers.Flush(m.layer);
    EXPECT_EQ(m.driver.GetFirstArguments("glMemoryBarrier"), (Arguments{0x8}));
    EXPECT_EQ(barriers.counter, 1);
    // The allowed mask is back at its default after the flush, so a dispatch or an indirect draw
    // has to set its own mask again right before flushing.
    EXPECT_EQ(barriers.allowed, GLESBarrierTracker::kAllowedDefault);

    // A command barrier waits for an indirect draw.
    int64_t argumentsStamp = 0;
    // GetFirstArguments reads the first recorded call, so the barrier of the step above must be
    // cleared out first.
    m.driver.ClearCalls();
    barriers.RecordWrite(0x40, argumentsStamp);
    barriers.allowed = GLESBarrierTracker::kAllowedDispatch;
    barriers.Flush(m.layer);
    EXPECT_EQ(m.driver.CountCalls("glMemoryBarrier"), 0u);
    // A bit the mask holds back is kept and not dropped: 0x40 stays pending through this flush and
    // the next one, until the indirect mask lets it out.
    EXPECT_EQ(barriers.pending, 0x40u);
    barriers.Flush(m.layer);
    EXPECT_EQ(m.driver.CountCalls("glMemoryBarrier"), 0u);
    barriers.allowed = GLESBarrierTracker::kAllowedIndirect;
    barriers.Flush(m.layer);
    EXPECT_EQ(m.driver.GetFirstArguments("glMemoryBarrier"), (Arguments{0x40}));
    EXPECT_EQ(barriers.pending, 0u);
    CleanupGraphicsCaps();
}

class BufferGLESMesaTest : public ::testing::Test
{
  protected:
    // Recording starts after the device is up, so the calls of its start are not counted. The
    // compute test passes 4 and then asserts the ES 3.1 level; the other tests use the default.
    void Start(int32_t shellAPI = 3)
    {
        ASSERT_TRUE(m_Mesa.Start(kGfxRendererOpenGLES3x, shellAPI));
        m_Mesa.Record();
    }
    GfxDeviceGLES& Device() { return *m_Mesa.device; }
    ScriptedGLDriver& Driver() { return *m_Mesa.driver; }
    MesaGfxDeviceGLES m_Mesa;
};

TEST_F(BufferGLESMesaTest, AnUpdateOfABufferInFlightTakesAnotherFromThePool)
{
    Start();
    auto* buffer = static_cast<BufferGLES*>(Device().CreateBuffer(Desc(1, 1), nullptr, 0));
    const uint8_t bytes[256] = {7};
    Device().UpdateBuffer(buffer, bytes, 0);
    DataBufferGLES* first = buffer->data;
    Device().UpdateBuffer(buffer, bytes, 0);
    EXPECT_EQ(buffer->data, first);
    // Marks the data buffer as used by the GPU without a draw. The update before this kept the
    // same data buffer; the one after must take another, as the GPU may still be reading the old
    // bytes.
    first->RecordUse();
    Device().UpdateBuffer(buffer, bytes, 0);
    EXPECT_NE(buffer->data, first);
    Device().DeleteBuffer(buffer);
}

TEST_F(BufferGLESMesaTest, MappedWritesCoverTheRangeAndStreamedOffsetsKeepTheBuffer)
{
    Start();
    auto* buffer = static_cast<BufferGLES*>(Device().CreateBuffer(Desc(1, 1), nullptr, 0));
    Driver().ClearCalls();
    // A length of 0 maps the rest of the buffer: from offset 64 of 256 bytes that is 192, as the
    // recorded arguments show.
    auto* pointer = static_cast<uint8_t*>(Device().BeginBufferWrite(buffer, 64, 0));
    ASSERT_NE(pointer, nullptr);
    const Arguments map = Driver().GetFirstArguments("glMapBufferRange");
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[1], 64);
    EXPECT_EQ(map[2], 192);
    EXPECT_EQ(map[3], 58);
    std::memset(pointer, 0x5A, 192);
    Device().EndBufferWrite(buffer, 192);
    EXPECT_EQ(Driver().CountCalls("glFlushMappedBufferRange"), 1u);
    EXPECT_EQ(Driver().CountCalls("glUnmapBuffer"), 1u);
    Device().DeleteBuffer(buffer);

    auto* streamed = static_cast<BufferGLES*>(Device().CreateBuffer(Desc(1, 2), nullptr, 0));
    // No write is open at this point; the call must leave the buffer usable for the
    // BeginBufferWrite that follows.
    Device().EndBufferWrite(streamed, 0);
    ASSERT_NE(Device().BeginBufferWrite(streamed, 0, 128), nullptr);
    Device().EndBufferWrite(streamed, 128);
    DataBufferGLES* data = streamed->data;
    data->RecordUse();
    // The first write covered bytes 0 to 127 and this one starts at 128, so they do not overlap.
    // That is why the data buffer is kept although it is marked in use, where the whole-buffer
    // update of the test above had to change it.
    ASSERT_NE(Device().BeginBufferWrite(streamed, 128, 128), nullptr);
    EXPECT_EQ(streamed->data, data);
    Device().EndBufferWrite(streamed, 128);
    Device().DeleteBuffer(streamed);
    // GL holds an error until it is read, so one check at the end covers the calls made before it.
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("mapped writes", "", 0));
}

TEST_F(BufferGLESMesaTest, ComputeKindsNeedComputeSupport)
{
    Start();
    ASSERT_EQ(GetGraphicsCaps().shaderCapabilityBits & 0x4000u, 0u);
    auto* buffer = static_cast<BufferGLES*>(Device().CreateBuffer(Desc(4, 0), nullptr, 0));
    // Without compute support the BufferGLES constructor returns before it takes storage or makes
    // the compute record, so DeleteBuffer also has to cope with an object that holds neither.
    EXPECT_EQ(buffer->data, nullptr);
    EXPECT_EQ(buffer->compute, nullptr);
    Device().DeleteBuffer(buffer);
}

TEST_F(BufferGLESMesaTest, ComputeBufferWritesIssueARealBufferUpdateBarrierAtLevel3)
{
    Start(4);
    ASSERT_EQ(Device().GetContextLevel(), kGLContextLevelES31);
    ASSERT_NE(GetGraphicsCaps().shaderCapabilityBits & 0x4000u, 0u);
    GfxBufferDesc desc = Desc(4, 0, 64);
    desc.bufferID = Device().CreateBufferID();
    auto* buffer = static_cast<BufferGLES*>(Device().CreateBuffer(desc, nullptr, 0));
    ASSERT_NE(buffer->compute, nullptr);
    uint32_t values[16];
    // Sixteen values of four bytes fill the 64-byte buffer exactly, and each value differs, so a
    // shifted read back would fail the comparison.
    for (uint32_t i = 0; i < 16; ++i)
        values[i] = i * 3;
    Device().SetComputeBufferData(buffer, values, sizeof(values), 0);
    // Cleared after the upload, so the barrier checked below is the one issued by the read back.
    Driver().ClearCalls();
    uint32_t readBack[16] = {};
    Device().GetComputeBufferData(buffer, readBack, sizeof(readBack), 0);
    EXPECT_EQ(Driver().GetFirstArguments("glMemoryBarrier"), (Arguments{0x200}));
    EXPECT_EQ(std::memcmp(values, readBack, sizeof(values)), 0);
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("barrier", "", 0));
    Device().DeleteBuffer(buffer);
}

TEST_F(BufferGLESMesaTest, TheUniformStoreUploadsOnlyChangedEntriesAndRenamesBuffersInFlight)
{
    Start();
    UniformBufferStoreGLES& store = Device().GetDeviceState().uniformBuffers;
    // An id far above the property names the device's stereo set-up links, whatever was registered first.
    const uint32_t unlinkedId = 0x7FFF0000u;
    const int32_t index = store.FindOrCreate(UniformBufferStoreGLES::MakeKey(16, unlinkedId), nullptr, 0);
    store.SetBinding(index, 0);
    const float values[4] = {1, 2, 3, 4};
    store.Write(index, 0, values, sizeof(values));
    store.Apply(2, false);
    EXPECT_EQ(store.GetEntry(index).dirty, 0);
    // Writing the bytes the entry already holds must leave it clean, so that the next Apply has
    // nothing to upload for it.
    store.Write(index, 0, values, sizeof(values));
    EXPECT_EQ(store.GetEntry(index).dirty, 0);

    // Entries without stereo variants are left alone by an eye pass that skips them.
    const float other[4] = {5, 6, 7, 8};
    store.Write(index, 0, other, sizeof(other));
    Driver().ClearCalls();
    store.Apply(0, true);
    EXPECT_EQ(store.GetEntry(index).dirty, 1);
    // The three counts are added so that a bind, or an upload by either function, makes the check
    // fail.
    EXPECT_EQ(Driver().CountCalls("glBindBufferBase") + Driver().CountCalls("glBufferData") +
                  Driver().CountCalls("glBufferSubData"),
              0u);

    // A dirty entry whose buffer the GPU may still read gets another buffer.
    DataBufferGLES* used = store.GetEntry(index).buffer;
    // The entry is still dirty from the skipped pass when its buffer is marked in use, so the next
    // Apply must upload and also stay off the old buffer.
    store.RecordUse();
    store.Apply(2, false);
    EXPECT_NE(store.GetEntry(index).buffer, used);
    EXPECT_EQ(store.GetEntry(index).dirty, 0);
    // The count was 0 after the skipped pass, so a bind seen here comes from the last Apply: the
    // new buffer has to replace the old one at the binding point.
    EXPECT_GT(Driver().CountCalls("glBindBufferBase"), 0u);
}
} // namespace

// The generic dynamic vertex buffer on the OpenGL ES device over Mesa: chunks written in both
// buffer modes map back with the bytes written.
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Copies a range of the buffer's GL storage out through a read mapping. If mapping fails, the
// result stays all zeros at full size, so the caller's comparison fails instead of the test
// crashing.
std::vector<uint8_t> MapBack(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    DataBufferGLES* data = static_cast<BufferGLES*>(buffer)->data;
    std::vector<uint8_t> out(size);
    const void* mapped = data->Map(offset, size, GL_MAP_READ_BIT);
    if (mapped != nullptr)
        std::memcpy(out.data(), mapped, size);
    data->Unmap();
    return out;
}

TEST(GenericDynamicVBOGLES, BothModesWriteCommitAndMapBack)
{
    MesaGfxDeviceGLES mesa;
    ASSERT_TRUE(mesa.Start());
    {
        DynamicVBO& deviceVBO = mesa.device->GetCachedDynamicVBO();
        auto* generic = dynamic_cast<GenericDynamicVBO*>(&deviceVBO);
        ASSERT_NE(generic, nullptr);
        EXPECT_EQ(generic->GetBufferMode(), 1);
    }
    for (const int32_t mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        // Mode 1 gets zero sizes, just as the device passes them; mode 2 needs sizes for the large
        // buffers it carves chunks from.
        GenericDynamicVBO vbo(*mesa.device, mode, mode == 2 ? 0x100000 : 0, mode == 2 ? 0x10000 : 0);
        std::vector<uint8_t> expected[2];
        DynamicVBOChunkHandle chunks[2];
        for (int c = 0; c < 2; ++c)
        {
            ASSERT_TRUE(vbo.GetChunk(24, 40, 6, kPrimitiveTriangles, &chunks[c]));
            expected[c].resize(24 * 40);
            // The pattern starts at 0, 7, 14 for the first chunk and 13, 20, 27 for the second, so
            // reading the wrong chunk cannot match.
            for (size_t i = 0; i < expected[c].size(); ++i)
                expected[c][i] = static_cast<uint8_t>(i * 7 + c * 13);
            std::memcpy(chunks[c].vbPtr, expected[c].data(), expected[c].size());
            const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
            std::memcpy(chunks[c].ibPtr, indices, sizeof(indices));
            vbo.ReleaseChunk(chunks[c], 40, 6);
        }
        // Both chunks are written and released before either is read, so a second write that
        // overlapped the first would be seen.
        for (int c = 0; c < 2; ++c)
        {
            const DynamicVBOChunk& record = *vbo.GetChunkRecord(chunks[c], false);
            EXPECT_EQ(MapBack(record.vertexBuffer, record.vertexByteOffset, 24 * 40), expected[c]);
            // Six 16-bit indices make 12 bytes.
            const std::vector<uint8_t> indexBytes = MapBack(record.indexBuffer, record.indexByteOffset, 12);
            uint16_t indices[6];
            std::memcpy(indices, indexBytes.data(), sizeof(indices));
            EXPECT_EQ(indices[5], 3);
        }
        if (mode == 2)
        {
            // The second chunk begins where the first ends, at byte 960 of the one shared buffer;
            // in mode 1 each chunk brings its own buffer.
            EXPECT_EQ(vbo.GetChunkRecord(chunks[1], false)->vertexByteOffset, 24u * 40u);
            EXPECT_EQ(vbo.GetVertexBuffers().size(), 1u);
        }
        else
            EXPECT_EQ(vbo.GetVertexBuffers().size(), 2u);
        vbo.NewFrame(1);
    }
    EXPECT_TRUE(mesa.device->GetCallLayer().CheckErrors("dynamic buffers", "", 0));
}
} // namespace

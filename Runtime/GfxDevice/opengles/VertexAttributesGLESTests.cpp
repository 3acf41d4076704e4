/*
 * Runs BindVertexAttributes on a real GL context and reads the resulting attribute state back from
 * GL. The fixture makes two vertex buffers with different strides, so a wrong stream shows up in
 * both the buffer name and the offset. Each test fills a channel layout, calls Bind with a channel
 * mask and checks the attributes through Read. Attribute state carries over between Bind calls
 * within a test, which lets the tests see arrays being disabled again.
 */
#include "Runtime/GfxDevice/opengles/VertexAttributesGLES.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using GetVertexAttribiv = void(GL_APIENTRY*)(GLuint, GLenum, GLint*);
using GetVertexAttribPointerv = void(GL_APIENTRY*)(GLuint, GLenum, void**);

// What GL reports for one attribute; offset is the attribute pointer, which is a byte offset while
// a buffer is bound.
struct Attribute
{
    GLint enabled;
    GLint buffer;
    GLint stride;
    uintptr_t offset;
};

class VertexAttributesGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Mesa.Start());
        GfxBufferDesc desc{};
        desc.size = 256;
        desc.target = kGfxBufferTargetVertex;
        for (GfxBuffer*& buffer : m_Buffers)
            buffer = m_Mesa.device->CreateBuffer(desc, nullptr, 0);
        m_Streams[0] = VertexStreamGLES{m_Buffers[0], 32};
        m_Streams[1] = VertexStreamGLES{m_Buffers[1], 16};
    }
    // Runs before the fixture's members are destroyed, so the device still exists when the buffers
    // are deleted.
    void TearDown() override
    {
        for (GfxBuffer* buffer : m_Buffers)
            m_Mesa.device->DeleteBuffer(buffer);
    }
    Attribute Read(GLuint index) const
    {
        // Looked up on the first call, after SetUp has started the device, and kept for later
        // tests.
        static const auto getInteger = reinterpret_cast<GetVertexAttribiv>(LookupGLFunction("glGetVertexAttribiv"));
        static const auto getPointer =
            reinterpret_cast<GetVertexAttribPointerv>(LookupGLFunction("glGetVertexAttribPointerv"));
        Attribute attribute{};
        getInteger(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribute.enabled);
        getInteger(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attribute.buffer);
        getInteger(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribute.stride);
        void* pointer = nullptr;
        getPointer(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        attribute.offset = reinterpret_cast<uintptr_t>(pointer);
        return attribute;
    }
    GLint NameOf(int32_t buffer) const
    {
        return static_cast<GLint>(static_cast<BufferGLES*>(m_Buffers[buffer])->data->GetName());
    }
    void Bind(uint32_t mask, const VertexChannelLayout& layout, int32_t maxAttributes, int32_t baseVertex = 0,
              int32_t defaultVertexCount = 0)
    {
        BindVertexAttributes(m_Mesa.device->GetCallLayer(), *m_Mesa.device, maxAttributes, mask, layout, m_Streams, 2,
                             baseVertex, defaultVertexCount);
    }

    MesaGfxDeviceGLES m_Mesa;
    GfxBuffer* m_Buffers[2] = {};
    VertexStreamGLES m_Streams[2];
};

TEST_F(VertexAttributesGLESTest, ChannelsTakeAttributesInMaskOrder)
{
    VertexChannelLayout layout{};
    // The values are stream, offset, format and dimension: three components at the start of stream
    // 0.
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[4] = ChannelInfo{1, 4, 0, 2};
    // Mask 0x11 selects channels 0 and 4, which become attributes 0 and 1.
    Bind(0x11, layout, 16, 2);
    const Attribute position = Read(0);
    EXPECT_EQ(position.enabled, 1);
    EXPECT_EQ(position.buffer, NameOf(0));
    EXPECT_EQ(position.stride, 32);
    // Base vertex 2 times stride 32, plus channel offset 0.
    EXPECT_EQ(position.offset, 64u);
    const Attribute uv = Read(1);
    EXPECT_EQ(uv.enabled, 1);
    EXPECT_EQ(uv.buffer, NameOf(1));
    EXPECT_EQ(uv.offset, 4u + 2 * 16);

    // The normal bit without a normal channel still takes attribute 1, which is disabled.
    Bind(0x13, layout, 16);
    // Attribute 1 was enabled by the first Bind, so this also shows that the stale array is turned
    // off.
    EXPECT_EQ(Read(1).enabled, 0);
    EXPECT_EQ(Read(2).enabled, 1);
    EXPECT_EQ(Read(2).buffer, NameOf(1));
}

TEST_F(VertexAttributesGLESTest, TooManyAttributesWarnAndTheDefaultBufferNeedsACount)
{
    VertexChannelLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[1] = ChannelInfo{0, 12, 0, 3};
    layout.channels[3] = ChannelInfo{1, 0, 0, 4};
    {
        ConsoleCapture console;
        // Mask 0x0B selects channels 0, 1 and 3. The third would be attribute 2, one past the last
        // of the two allowed, so it is reported and not bound.
        Bind(0x0B, layout, 2);
        EXPECT_EQ(console.GetText(), "OpenGL warning: Trying to bind too many vertex attributes (got 2 max is 2).\n");
    }
    // Stream index 2 is the default buffer: skipped without a vertex count, bound with one.
    layout.channels[3].stream = 2;
    // Mask 0x09 makes channel 3 attribute 1, which the previous Bind had enabled for channel 1.
    Bind(0x09, layout, 16);
    EXPECT_EQ(Read(1).enabled, 0);
    Bind(0x09, layout, 16, 0, 3);
    const Attribute color = Read(1);
    EXPECT_EQ(color.enabled, 1);
    // The buffer has to be a real one and not that of stream 0.
    EXPECT_NE(color.buffer, 0);
    EXPECT_NE(color.buffer, NameOf(0));
}
} // namespace

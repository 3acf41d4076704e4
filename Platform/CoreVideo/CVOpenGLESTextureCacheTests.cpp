/*
 * Exercises the texture cache on a real OpenGL ES 3 context, comparing texels and texture names
 * instead of mocking GL. Small buffers with a known byte pattern are made into textures, which are
 * then read back through a temporary framebuffer or by locking the buffer. Other tests watch a
 * name through release, reuse and flush, try requests that must be refused, and check that the
 * context's pixel-store values survive. The fixture keeps its context current throughout, because
 * the tests also call GL directly.
 */
#include "Platform/CoreVideo/CVOpenGLESTextureCache.h"

#include "Platform/CoreVideo/CVBiPlanarTestImage.h"
#include "Platform/EAGL/EAGLContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// A 3 x 2 BGRA image whose texel i is (B, G, R, A) = (i, 10 + i, 20 + i, 30 + i).
CVPixelBufferRef MakeFrame(bool openGLESCompatible)
{
    CVPixelBufferAttributes attributes;
    attributes.width = 3;
    attributes.height = 2;
    attributes.openGLESCompatible = openGLESCompatible;
    CVPixelBufferRef buffer;
    EXPECT_EQ(CVPixelBufferCreate(3, 2, kCVPixelFormatType_32BGRA, attributes, &buffer), kCVReturnSuccess);
    // Byte c of texel i gets c * 10 + i, so no two bytes of the image are equal: texel 5 is 5, 15,
    // 25, 35. A swapped channel or a misplaced texel therefore shows up as a wrong number.
    for (uint8_t i = 0; i < 6; ++i)
        for (uint8_t c = 0; c < 4; ++c)
            buffer->BaseAddress()[i * 4 + c] = static_cast<uint8_t>(c * 10 + i);
    return buffer;
}

// Asks for the whole buffer with the arguments the cache accepts for BGRA, so a failure comes from
// the cache and not from the request.
CVReturn MakeTexture(const CVOpenGLESTextureCacheRef& cache, const CVPixelBufferRef& image,
                     CVOpenGLESTextureRef* texture)
{
    return CVOpenGLESTextureCacheCreateTextureFromImage(cache, image, GL_TEXTURE_2D, GL_RGBA, image->Width(),
                                                        image->Height(), GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, texture);
}

class CVOpenGLESTextureCacheTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context.get()));
        ASSERT_EQ(CVOpenGLESTextureCacheCreate(m_Context.get(), &m_Cache), kCVReturnSuccess);
    }
    void TearDown() override
    {
        // The cache goes first, since destroying it may delete pending textures through its raw
        // context pointer. Textures local to a test body have been released by then.
        m_Cache.reset();
        EAGLContext::SetCurrentContext(nullptr);
    }

    std::unique_ptr<EAGLContext> m_Context;
    CVOpenGLESTextureCacheRef m_Cache;
};
} // namespace

TEST_F(CVOpenGLESTextureCacheTest, AnUploadedFrameReadsBackAsRGBAWithTheTexelsInPlace)
{
    const CVPixelBufferRef frame = MakeFrame(false);
    CVOpenGLESTextureRef texture;
    ASSERT_EQ(MakeTexture(m_Cache, frame, &texture), kCVReturnSuccess);
    ASSERT_NE(CVOpenGLESTextureGetName(texture), 0u);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, CVOpenGLESTextureGetName(texture), 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // A row is 3 * 4 = 12 bytes, a multiple of the default pack alignment of 4, so the 24 bytes
    // arrive without gaps.
    uint8_t rgba[3 * 2 * 4] = {};
    glReadPixels(0, 0, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        // The upload has turned BGRA into RGBA: texel 1 goes in as 1, 11, 21, 31 and reads back as
        // 21, 11, 1, 31.
        EXPECT_EQ(rgba[i * 4 + 0], 20 + i) << "red";
        EXPECT_EQ(rgba[i * 4 + 1], 10 + i) << "green";
        EXPECT_EQ(rgba[i * 4 + 2], i) << "blue";
        EXPECT_EQ(rgba[i * 4 + 3], 30 + i) << "alpha";
    }
}

TEST_F(CVOpenGLESTextureCacheTest, ARenderTargetsBufferIsFilledFromItsTextureWhenLocked)
{
    const CVPixelBufferRef target = MakeFrame(true);
    CVOpenGLESTextureRef texture;
    ASSERT_EQ(MakeTexture(m_Cache, target, &texture), kCVReturnSuccess);
    // Draw a clear colour into the texture, as a surface renders into its target.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, CVOpenGLESTextureGetName(texture), 0);
    // Opaque red, so in the buffer's BGRA order each texel must come back as 0, 0, 255, 255, which
    // differs from the uploaded pattern in every byte but the blue of texel 0.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);

    // Byte 2 of texel 0 still holds the 2 * 10 + 0 from MakeFrame: drawing changes only the
    // texture, and the copy happens inside Lock.
    EXPECT_EQ(target->BaseAddress()[2], 20) << "not read before the lock";
    ASSERT_EQ(target->Lock(), kCVReturnSuccess);
    for (int i = 0; i < 6; ++i)
    {
        const uint8_t* bgra = target->BaseAddress() + i * 4;
        EXPECT_EQ(bgra[0], 0);
        EXPECT_EQ(bgra[1], 0);
        EXPECT_EQ(bgra[2], 255);
        EXPECT_EQ(bgra[3], 255);
    }
    EXPECT_EQ(target->Unlock(), kCVReturnSuccess);
    EXPECT_EQ(target->Unlock(), kCVReturnInvalidArgument) << "not locked";
}

TEST_F(CVOpenGLESTextureCacheTest, AReleasedTextureIsDeletedAtTheNextFlush)
{
    // Made compatible so that the texture installs a lock source, whose removal is then part of
    // what is tested.
    const CVPixelBufferRef frame = MakeFrame(true);
    CVOpenGLESTextureRef texture;
    ASSERT_EQ(MakeTexture(m_Cache, frame, &texture), kCVReturnSuccess);
    const GLuint name = CVOpenGLESTextureGetName(texture);
    texture.reset();
    // Dropping the last reference only queues the name; GL still knows the texture until the
    // flush.
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    // The texture holds 0 in this blue byte, so a readback that still ran would replace the 77.
    frame->BaseAddress()[0] = 77;
    ASSERT_EQ(frame->Lock(), kCVReturnSuccess);
    EXPECT_EQ(frame->BaseAddress()[0], 77) << "no readback once the texture is gone";
    frame->Unlock();
    CVOpenGLESTextureCacheFlush(m_Cache, 0);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

TEST_F(CVOpenGLESTextureCacheTest, RequestsOutsideTheBuffersFormatOrSizeAreRefused)
{
    const CVPixelBufferRef frame = MakeFrame(false);
    struct Case
    {
        uint32_t target, width, format, type;
        size_t plane;
    };
    // Each row departs from a valid request in one argument: the target, the width (4 for a buffer
    // 3 wide), the format, the type, and last a plane index that a non-planar buffer does not
    // have.
    const Case cases[] = {
        {GL_TEXTURE_CUBE_MAP, 3, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
        {GL_TEXTURE_2D, 4, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
        {GL_TEXTURE_2D, 3, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0},
        {GL_TEXTURE_2D, 3, GL_BGRA_EXT, GL_FLOAT, 0},
        {GL_TEXTURE_2D, 3, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 1},
    };
    for (const Case& c : cases)
    {
        CVOpenGLESTextureRef texture;
        EXPECT_EQ(CVOpenGLESTextureCacheCreateTextureFromImage(m_Cache, frame, c.target, GL_RGBA, c.width, 2, c.format,
                                                               c.type, c.plane, &texture),
                  kCVReturnInvalidArgument);
        // Stays null on refusal, so a caller cannot mistake a failed request for a texture.
        EXPECT_EQ(texture, nullptr);
    }
    CVOpenGLESTextureCacheRef none;
    EXPECT_EQ(CVOpenGLESTextureCacheCreate(nullptr, &none), kCVReturnInvalidArgument);
    CVPixelBufferRef buffer;
    EXPECT_EQ(CVPixelBufferCreate(0, 2, kCVPixelFormatType_32BGRA, {}, &buffer), kCVReturnInvalidSize);
    EXPECT_EQ(CVPixelBufferCreate(2, 2, 0x20, {}, &buffer), kCVReturnInvalidPixelFormat);
    // Neither of the two refused calls may leave a buffer behind.
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(CVOpenGLESTextureCacheTest, EachPlaneOfABiPlanarBufferReadsBackWithoutItsRowPadding)
{
    // The two planes have different row lengths, and a chroma row of 3 pairs is 6 bytes, no
    // multiple of 4. That makes the result depend on both the row packing and the unpack alignment
    // of 1.
    const CVPixelBufferRef image = MakeBiPlanarTestImage(6, 4, 5);
    struct Case
    {
        size_t plane;
        GLint internalFormat;
        GLenum format;
    };
    for (const Case& c : {Case{0, GL_R8_EXT, GL_RED_EXT}, Case{1, GL_RG8_EXT, GL_RG_EXT}})
    {
        SCOPED_TRACE(c.plane);
        const uint32_t width = image->WidthOfPlane(c.plane);
        const uint32_t height = image->HeightOfPlane(c.plane);
        CVOpenGLESTextureRef texture;
        ASSERT_EQ(CVOpenGLESTextureCacheCreateTextureFromImage(m_Cache, image, GL_TEXTURE_2D, c.internalFormat, width,
                                                               height, c.format, GL_UNSIGNED_BYTE, c.plane, &texture),
                  kCVReturnSuccess);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, CVOpenGLESTextureGetName(texture),
                               0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Reads four channels even for one- and two-channel textures, because GL_RGBA with
        // GL_UNSIGNED_BYTE is the pair OpenGL ES guarantees for normalized colour buffers.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                const uint8_t* texel = &rgba[(y * width + x) * 4];
                // Only the channels the plane supplies are compared: red for luma, red and green
                // for the chroma pair. GL fills in the others itself.
                if (c.plane == 0)
                    ASSERT_EQ(texel[0], BiPlanarTestLuma(x, y)) << x << "," << y;
                else
                {
                    ASSERT_EQ(texel[0], BiPlanarTestChroma(x, y, 0)) << x << "," << y;
                    ASSERT_EQ(texel[1], BiPlanarTestChroma(x, y, 1)) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(CVOpenGLESTextureCacheTest, ABiPlanarPlaneIsRefusedInAnotherFormatOrSize)
{
    const CVPixelBufferRef image = MakeBiPlanarTestImage(4, 2, 0);
    struct Case
    {
        const char* name;
        size_t plane;
        GLint internalFormat;
        GLenum format;
        uint32_t width, height;
    };
    // The buffer is 4 x 2 with a 2 x 1 chroma plane. The RGBA row would suit a non-planar buffer,
    // but a buffer with planes is held to its plane formats; the last row fails on its index, as
    // only planes 0 and 1 exist.
    for (const Case& c : {
             Case{"luma as pairs", 0, GL_RG8_EXT, GL_RG_EXT, 4, 2},
             Case{"chroma as single bytes", 1, GL_R8_EXT, GL_RED_EXT, 2, 1},
             Case{"chroma at the luma size", 1, GL_RG8_EXT, GL_RG_EXT, 4, 2},
             Case{"whole buffer as RGBA", 0, GL_RGBA, GL_BGRA_EXT, 4, 2},
             Case{"a third plane", 2, GL_R8_EXT, GL_RED_EXT, 4, 2},
         })
    {
        SCOPED_TRACE(c.name);
        CVOpenGLESTextureRef texture;
        EXPECT_EQ(CVOpenGLESTextureCacheCreateTextureFromImage(m_Cache, image, GL_TEXTURE_2D, c.internalFormat, c.width,
                                                               c.height, c.format, GL_UNSIGNED_BYTE, c.plane, &texture),
                  kCVReturnInvalidArgument);
        EXPECT_EQ(texture, nullptr);
    }
}

namespace
{
// Derives format and size from the plane, so the request is a valid one for plane 0 or 1 of a
// bi-planar buffer.
CVReturn MakePlaneTexture(const CVOpenGLESTextureCacheRef& cache, const CVPixelBufferRef& image, size_t plane,
                          CVOpenGLESTextureRef* texture)
{
    return CVOpenGLESTextureCacheCreateTextureFromImage(
        cache, image, GL_TEXTURE_2D, plane == 0 ? GL_R8_EXT : GL_RG8_EXT, image->WidthOfPlane(plane),
        image->HeightOfPlane(plane), plane == 0 ? GL_RED_EXT : GL_RG_EXT, GL_UNSIGNED_BYTE, plane, texture);
}

// The first channel of texel (0, 0) and of the last texel of the texture.
std::pair<uint8_t, uint8_t> FirstAndLastRed(GLuint name, uint32_t width, uint32_t height)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // The last texel begins four bytes before the end: for 4 x 2 texels that is byte 28 of 32.
    // Checking both ends shows that the upload covered the whole texture and not just its start.
    return {rgba.front(), rgba[rgba.size() - 4]};
}

// The test pattern with every plane byte raised by 50, so its texels differ from the plain one's.
CVPixelBufferRef MakeRaisedImage(uint32_t width, uint32_t height)
{
    CVPixelBufferRef image = MakeBiPlanarTestImage(width, height, 0);
    for (size_t plane = 0; plane < 2; ++plane)
    {
        uint8_t* bytes = image->BaseAddressOfPlane(plane);
        // Covers whole rows, including any padding. Sums past 255 wrap, which is why the expected
        // values in the tests are cast to uint8_t too.
        for (size_t i = 0; i < image->BytesPerRowOfPlane(plane) * image->HeightOfPlane(plane); ++i)
            bytes[i] = static_cast<uint8_t>(bytes[i] + 50);
    }
    return image;
}
} // namespace

TEST_F(CVOpenGLESTextureCacheTest, AReleasedTextureIsReuploadedOnlyForTheSameSizeAndFormatBeforeTheFlush)
{
    struct Case
    {
        const char* name;
        size_t firstPlane;
        uint32_t secondWidth, secondHeight;
        size_t secondPlane;
        bool flushBetween;
        bool reused;
    };
    // The first texture always comes from a 4 x 2 buffer. An 8 x 4 buffer has a 4 x 2 chroma
    // plane, so the third row matches the released luma texture in size and differs only in
    // format, which must be enough to prevent reuse.
    for (const Case& c : {
             Case{"luma again", 0, 4, 2, 0, false, true},
             Case{"chroma again", 1, 4, 2, 1, false, true},
             Case{"chroma of the sides the luma had", 0, 8, 4, 1, false, false},
             Case{"luma of another size", 0, 6, 2, 0, false, false},
             Case{"luma after a flush", 0, 4, 2, 0, true, false},
         })
    {
        SCOPED_TRACE(c.name);
        CVOpenGLESTextureRef first;
        // The temporary image stays alive through the reference the texture keeps, and goes away
        // with it at the reset below.
        ASSERT_EQ(MakePlaneTexture(m_Cache, MakeBiPlanarTestImage(4, 2, 0), c.firstPlane, &first), kCVReturnSuccess);
        const GLuint released = CVOpenGLESTextureGetName(first);
        first.reset();
        if (c.flushBetween)
        {
            CVOpenGLESTextureCacheFlush(m_Cache, 0);
            EXPECT_EQ(glIsTexture(released), GL_FALSE);
        }

        // Raised bytes differ from those of the first upload, so a reused texture whose old
        // contents were not replaced would fail the texel checks.
        const CVPixelBufferRef image = MakeRaisedImage(c.secondWidth, c.secondHeight);
        CVOpenGLESTextureRef second;
        ASSERT_EQ(MakePlaneTexture(m_Cache, image, c.secondPlane, &second), kCVReturnSuccess);
        const GLuint name = CVOpenGLESTextureGetName(second);
        // A deleted name may come back from glGenTextures, so only a name still pending says reuse.
        if (!c.flushBetween)
        {
            // The released name is the only one pending here, since the previous case ended with a
            // flush. Equal names therefore mean that it was taken, and different ones that a new
            // name was generated.
            EXPECT_EQ(name == released, c.reused);
        }
        const uint32_t width = image->WidthOfPlane(c.secondPlane);
        const uint32_t height = image->HeightOfPlane(c.secondPlane);
        const auto red = FirstAndLastRed(name, width, height);
        if (c.secondPlane == 0)
        {
            EXPECT_EQ(red.first, static_cast<uint8_t>(BiPlanarTestLuma(0, 0) + 50));
            EXPECT_EQ(red.second, static_cast<uint8_t>(BiPlanarTestLuma(width - 1, height - 1) + 50));
        }
        else
        {
            EXPECT_EQ(red.first, static_cast<uint8_t>(BiPlanarTestChroma(0, 0, 0) + 50));
            EXPECT_EQ(red.second, static_cast<uint8_t>(BiPlanarTestChroma(width - 1, height - 1, 0) + 50));
        }
        // After this reset both names are queued if they differ, or the single shared one if it
        // was reused, so the one flush has to remove whatever the case created.
        second.reset();
        CVOpenGLESTextureCacheFlush(m_Cache, 0);
        EXPECT_EQ(glIsTexture(released), GL_FALSE) << "a texture not taken again is deleted at the flush";
        EXPECT_EQ(glIsTexture(name), GL_FALSE);
    }
}

TEST_F(CVOpenGLESTextureCacheTest, AHeldTextureIsNeitherTakenAgainNorOverwrittenNorDeleted)
{
    // Same size and format as everything requested below, so only the fact that it is still
    // referenced keeps it from being taken.
    CVOpenGLESTextureRef held;
    ASSERT_EQ(MakePlaneTexture(m_Cache, MakeBiPlanarTestImage(4, 2, 0), 0, &held), kCVReturnSuccess);
    CVOpenGLESTextureRef released;
    ASSERT_EQ(MakePlaneTexture(m_Cache, MakeBiPlanarTestImage(4, 2, 0), 0, &released), kCVReturnSuccess);
    const GLuint releasedName = CVOpenGLESTextureGetName(released);
    released.reset();

    // Two more of the same size: the first takes the released one's storage, the second is new.
    CVOpenGLESTextureRef next[2];
    // The first request empties the pending list, so the second finds nothing there and has to
    // generate a name.
    for (CVOpenGLESTextureRef& texture : next)
        ASSERT_EQ(MakePlaneTexture(m_Cache, MakeRaisedImage(4, 2), 0, &texture), kCVReturnSuccess);
    EXPECT_EQ(CVOpenGLESTextureGetName(next[0]), releasedName);
    EXPECT_NE(CVOpenGLESTextureGetName(next[1]), CVOpenGLESTextureGetName(held));
    EXPECT_NE(CVOpenGLESTextureGetName(next[1]), releasedName);

    // Nothing is pending at this point: the released name belongs to next[0] again, and the held
    // one was never queued.
    CVOpenGLESTextureCacheFlush(m_Cache, 0);
    const GLuint heldName = CVOpenGLESTextureGetName(held);
    ASSERT_EQ(glIsTexture(heldName), GL_TRUE);
    const auto red = FirstAndLastRed(heldName, 4, 2);
    // The plain pattern without the added 50 shows that neither raised upload went into the held
    // texture. Texel (3, 1) is the last of the 4 x 2 plane.
    EXPECT_EQ(red.first, BiPlanarTestLuma(0, 0));
    EXPECT_EQ(red.second, BiPlanarTestLuma(3, 1));
}

// The graphics device shares the context and trusts the pixel-store values it set: a camera frame
// made into a texture between two of its uploads must not change how the second one reads rows.
TEST_F(CVOpenGLESTextureCacheTest, EveryUploadAndReadBackLeavesTheContextsPixelStoreAsItFoundIt)
{
    struct Step
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the cache comes
        // in as the argument.
        void (*run)(const CVOpenGLESTextureCacheRef& cache);
    };
    // The order matters. Each step's texture is released when its lambda returns and no flush runs
    // in between, so the second step uploads into the storage the first one left, taking the
    // glTexSubImage2D path.
    const Step steps[] = {
        {"a BGRA frame",
         [](const CVOpenGLESTextureCacheRef& cache)
         {
             CVOpenGLESTextureRef texture;
             ASSERT_EQ(MakeTexture(cache, MakeFrame(false), &texture), kCVReturnSuccess);
         }},
        {"a BGRA frame into the released texture",
         [](const CVOpenGLESTextureCacheRef& cache)
         {
             CVOpenGLESTextureRef texture;
             ASSERT_EQ(MakeTexture(cache, MakeFrame(false), &texture), kCVReturnSuccess);
         }},
        {"a padded luma plane",
         [](const CVOpenGLESTextureCacheRef& cache)
         {
             CVOpenGLESTextureRef texture;
             ASSERT_EQ(MakePlaneTexture(cache, MakeBiPlanarTestImage(6, 4, 5), 0, &texture), kCVReturnSuccess);
         }},
        {"a padded chroma plane, then again into the released texture",
         [](const CVOpenGLESTextureCacheRef& cache)
         {
             // The texture dies at the end of each pass, so the second pass finds its name pending
             // and uploads into the same storage.
             for (int i = 0; i < 2; ++i)
             {
                 CVOpenGLESTextureRef texture;
                 ASSERT_EQ(MakePlaneTexture(cache, MakeBiPlanarTestImage(6, 4, 5), 1, &texture), kCVReturnSuccess);
             }
         }},
        {"a render target's lock",
         [](const CVOpenGLESTextureCacheRef& cache)
         {
             const CVPixelBufferRef target = MakeFrame(true);
             CVOpenGLESTextureRef texture;
             ASSERT_EQ(MakeTexture(cache, target, &texture), kCVReturnSuccess);
             // Lock runs the readback, the one path that sets the pack alignment; the other steps
             // change only the unpack side.
             ASSERT_EQ(target->Lock(), kCVReturnSuccess);
             target->Unlock();
         }},
    };
    // The uploads and the readback set 4 or 1 themselves. Values 2 and 8 differ from both, so a
    // missing restore would show in any step, while 1 covers the case where a plane upload finds
    // its value already set.
    for (const GLint alignment : {1, 2, 8})
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        for (const Step& step : steps)
        {
            SCOPED_TRACE(testing::Message() << step.name << " at alignment " << alignment);
            // A failed ASSERT inside a step returns from the lambda only, so the alignments are
            // still checked and the remaining steps still run.
            step.run(m_Cache);
            GLint unpack = 0, pack = 0;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
            glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
            EXPECT_EQ(unpack, alignment);
            EXPECT_EQ(pack, alignment);
        }
        // Empties the pending list so that the next alignment starts again with new textures, and
        // both the first upload and the reupload are tried at every value.
        CVOpenGLESTextureCacheFlush(m_Cache, 0);
    }
}

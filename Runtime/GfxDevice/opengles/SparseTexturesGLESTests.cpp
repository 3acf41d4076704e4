// Sparse textures on a driver with sparse storage (Mesa has none: the page-size, storage,
// commitment and sub-image entry points are played by fakes that record their calls): the size
// check, the committed mip tail, tiles filled and released, and the registry's life.
#include "Runtime/GfxDevice/opengles/SparseTexturesGLES.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SparseTexturesGLESTests
{

namespace
{
constexpr int32_t kFormatRGBA8 = 8;

// What the fake driver answers and what it was asked. GL entry points are plain functions without
// an object to carry state, so it is kept in one global that SetUp resets for each test.
struct SparseDriver
{
    GLint tileSize = 64;
    GLint sparseLevels = 2;
    std::vector<std::string> calls;
};
SparseDriver g_Sparse;

// Joins a name and its numbers with spaces, as in "commit 2 0 0 64 64 1", so that a whole call
// sequence can be compared as a list of strings.
std::string Call(const char* name, std::initializer_list<int64_t> arguments)
{
    std::string text = name;
    for (const int64_t argument : arguments)
        text += " " + std::to_string(argument);
    return text;
}

// Gives the same number whatever is asked, so the tile width and height are equal.
void GL_APIENTRY GetInternalformativ(GLenum, GLenum, GLenum, GLsizei, GLint* value) { *value = g_Sparse.tileSize; }
void GL_APIENTRY TexParameteri(GLenum, GLenum pname, GLint value)
{
    // Other texture parameters are ignored, which keeps the expected call lists free of sampler
    // settings.
    if (pname == GL_TEXTURE_SPARSE_ARB)
        g_Sparse.calls.push_back(Call("sparse", {value}));
}
void GL_APIENTRY TexStorage2D(GLenum, GLsizei levels, GLenum, GLsizei width, GLsizei height)
{
    g_Sparse.calls.push_back(Call("storage", {levels, width, height}));
}
void GL_APIENTRY GetTexParameteriv(GLenum, GLenum, GLint* value) { *value = g_Sparse.sparseLevels; }
// Records level, x, y, width, height and the commit flag. The target, z offset and depth are left
// out.
void GL_APIENTRY TexPageCommitment(GLenum, GLint level, GLint x, GLint y, GLint, GLsizei width, GLsizei height, GLsizei,
                                   GLboolean commit)
{
    g_Sparse.calls.push_back(Call("commit", {level, x, y, width, height, commit}));
}
void GL_APIENTRY TexSubImage2D(GLenum, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum, GLenum,
                               const void*)
{
    g_Sparse.calls.push_back(Call("upload", {level, x, y, width, height}));
}

class SparseTexturesGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Mesa.Start());
        g_Sparse = SparseDriver{};
        // The fakes replace entry points of a device that has already started, so its start-up
        // still runs on the real driver.
        GLEntryPointsGLES& gl = m_Mesa.device->GetCallLayer().MutableGL();
        gl.glGetInternalformativ = &GetInternalformativ;
        gl.glTexParameteri = &TexParameteri;
        gl.glTexStorage2D = &TexStorage2D;
        gl.glGetTexParameteriv = &GetTexParameteriv;
        gl.glTexPageCommitment = &TexPageCommitment;
        gl.glTexSubImage2D = &TexSubImage2D;
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed, and then there may be no device. The ids 400 to
        // 409 cover the ones used by the tests.
        if (m_Mesa.device != nullptr)
            for (int32_t id = 400; id < 410; ++id)
                m_Mesa.device->DeleteTexture(TextureID(id));
    }

    MesaGfxDeviceGLES m_Mesa;
    std::vector<uint8_t> m_Tile = std::vector<uint8_t>(64 * 64 * 4, 1);
};

// A 64x64 texture cannot be divided into 128x128 tiles. The refusal has to come before the storage
// is requested, and the upload that follows must find no entry, so the call list stays empty.
TEST_F(SparseTexturesGLESTest, ASizeThatIsNoMultipleOfTheTileIsRefusedAndItsTilesDoNothing)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    g_Sparse.tileSize = 128;
    LogCapture log;
    const SparseTextureInfo info = device.CreateSparseTexture(TextureID(400), 64, 64, kFormatRGBA8, 1);
    EXPECT_EQ(info.tileWidth, 1);
    EXPECT_EQ(info.tileHeight, 1);
    EXPECT_TRUE(log.Contains("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
                             "128x128; trying to create texture of size 64x64"));
    EXPECT_EQ(device.GetSparseTextures().Find(TextureID(400)), nullptr);
    device.UploadSparseTextureTile(TextureID(400), 0, 0, 0, m_Tile.data(), static_cast<int32_t>(m_Tile.size()), 0);
    EXPECT_TRUE(g_Sparse.calls.empty());
}

TEST_F(SparseTexturesGLESTest, TilesAreCommittedFilledAndReleasedAndTheMipTailStaysCommitted)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    const SparseTextureInfo info = device.CreateSparseTexture(TextureID(401), 256, 256, kFormatRGBA8, 5);
    EXPECT_EQ(info.tileWidth, 64);
    EXPECT_EQ(info.tileHeight, 64);
    // With 2 sparse levels the mip tail starts at level 2, which measures 256 >> 2 = 64 on each
    // side. That one commit is the only one expected, even though the texture has 5 levels.
    EXPECT_EQ(g_Sparse.calls, (std::vector<std::string>{"sparse 1", "storage 5 256 256", "commit 2 0 0 64 64 1"}));

    g_Sparse.calls.clear();
    // Tile (1, 2) of level 0 starts at 64 * 1 = 64 and 64 * 2 = 128, and is committed before it is
    // filled. Null data for tile (1, 1) of level 1 gives a commit call with flag 0 and no upload.
    // Level 3 lies in the mip tail, so it is only uploaded, at its full size of 256 >> 3 = 32.
    device.UploadSparseTextureTile(TextureID(401), 1, 2, 0, m_Tile.data(), static_cast<int32_t>(m_Tile.size()), 0);
    device.UploadSparseTextureTile(TextureID(401), 1, 1, 1, nullptr, 0, 0);
    device.UploadSparseTextureTile(TextureID(401), 0, 0, 3, m_Tile.data(), static_cast<int32_t>(m_Tile.size()), 0);
    EXPECT_EQ(g_Sparse.calls, (std::vector<std::string>{"commit 0 64 128 64 64 1", "upload 0 64 128 64 64",
                                                        "commit 1 64 64 64 64 0", "upload 3 0 0 32 32"}));

    // Made again under the same id: the new record replaces the old one; deleting forgets it.
    g_Sparse.tileSize = 128;
    // The size is still accepted, as 256 is a multiple of 128. The new tile size shows that the
    // entry was replaced and not kept from the first creation.
    EXPECT_EQ(device.CreateSparseTexture(TextureID(401), 256, 256, kFormatRGBA8, 5).tileWidth, 128);
    EXPECT_EQ(device.GetSparseTextures().Find(TextureID(401))->tileWidth, 128);
    device.DeleteTexture(TextureID(401));
    EXPECT_EQ(device.GetSparseTextures().Find(TextureID(401)), nullptr);
}
} // namespace

} // namespace SparseTexturesGLESTests

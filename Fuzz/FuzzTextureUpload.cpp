// Uploads textures of formats, sizes, mip and layer counts and data sizes from the input through
// the OpenGL ES device's upload bodies (all levels of 2D, cube, 3D, 2D-array and cube-array
// textures, and 2D sub-images), on the scripted GL driver: no real GL runs, and the upload entry
// points read every byte GL would read for their arguments. The data buffer is exactly as large
// as the size handed in and comes straight from malloc, so any read past it shows under the
// address sanitizer. Input: kind, format (2 bytes), width, height, depth, mips, layers, x, y,
// data size (2 bytes), then the data bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
bool SilenceConsole(int32_t, const char*, va_list) { return false; }

// Volatile, so the store in ReadBytes has to happen and the compiler cannot drop the loop whose
// sum it takes. Without it the reads could vanish, and an overrun with them.
volatile uint8_t g_Sink = 0;

void ReadBytes(const void* data, size_t size)
{
    // GL accepts null pixels for an upload that only allocates storage, so there is nothing to
    // read.
    if (data == nullptr)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    g_Sink = sum;
}

// One-component formats such as red, alpha or depth fall to the default, as does any format not
// listed.
size_t ComponentsOf(GLenum format)
{
    switch (format)
    {
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_LUMINANCE_ALPHA:
    case GL_DEPTH_STENCIL: return 2;
    case GL_RGB:
    case GL_RGB_INTEGER: return 3;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case 0x80E1: // GL_BGRA_EXT
        return 4;
    default: return 1;
    }
}

// Bytes per texel of an unpacked upload with alignment 1, as GL reads them.
size_t TexelBytes(GLenum format, GLenum type)
{
    // Packed types hold the whole texel in one value, so the format does not count there: RGB as
    // 5_6_5 is 2 bytes. For the others the component size is multiplied by the component count:
    // RGB as half floats is 2 * 3 = 6. Types not listed count as one byte per component.
    switch (type)
    {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1: return 2;
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
    case GL_UNSIGNED_INT_24_8: return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV: return 8;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
    case 0x8D61: // GL_HALF_FLOAT_OES
        return 2 * ComponentsOf(format);
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT: return 4 * ComponentsOf(format);
    default: return ComponentsOf(format);
    }
}

// A non-positive size reads nothing. The test comes before the casts, where -1 would become an
// enormous count.
size_t Extent(GLsizei width, GLsizei height, GLsizei depth)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth);
}

void GL_APIENTRY TexImage2D(GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type,
                            const void* data)
{
    ReadBytes(data, Extent(w, h, 1) * TexelBytes(format, type));
}
void GL_APIENTRY TexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei w, GLsizei h, GLenum format, GLenum type,
                               const void* data)
{
    ReadBytes(data, Extent(w, h, 1) * TexelBytes(format, type));
}
void GL_APIENTRY TexImage3D(GLenum, GLint, GLint, GLsizei w, GLsizei h, GLsizei d, GLint, GLenum format, GLenum type,
                            const void* data)
{
    ReadBytes(data, Extent(w, h, d) * TexelBytes(format, type));
}
void GL_APIENTRY TexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLsizei w, GLsizei h, GLsizei d, GLenum format,
                               GLenum type, const void* data)
{
    ReadBytes(data, Extent(w, h, d) * TexelBytes(format, type));
}
// For compressed uploads GL takes the byte count as an argument, so exactly that many bytes are
// read and the format and dimensions are ignored.
void GL_APIENTRY CompressedTexImage2D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei size, const void* data)
{
    ReadBytes(data, size > 0 ? static_cast<size_t>(size) : 0);
}
void GL_APIENTRY CompressedTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei size,
                                         const void* data)
{
    ReadBytes(data, size > 0 ? static_cast<size_t>(size) : 0);
}
void GL_APIENTRY CompressedTexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum,
                                         GLsizei size, const void* data)
{
    ReadBytes(data, size > 0 ? static_cast<size_t>(size) : 0);
}

// Indexed by the kind byte. The last entry repeats GL_TEXTURE_2D because kind 5 is the sub-image
// path, which works on a 2D texture.
constexpr GLenum kTargets[] = {GL_TEXTURE_2D,       GL_TEXTURE_CUBE_MAP,       GL_TEXTURE_3D,
                               GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_2D};

// Puts a call layer on top of a scripted driver, built anew for each input so that no device state
// carries over. Members are destroyed in reverse order, so the scripted driver outlives the layer
// that uses it.
struct Driver
{
    ScriptedGLDriver scripted;
    CallLayerGLES layer;
    DeviceStateGLES state;

    Driver()
    {
        // The answers are scripted before Init, because Init is given ScriptedGLDriver::Lookup and
        // can only see what has been set by then.
        scripted.SetString(GL_VENDOR, "Mesa");
        scripted.SetString(GL_RENDERER, "llvmpipe");
        scripted.SetString(GL_VERSION, "OpenGL ES 3.2 Mesa");
        scripted.SetExtensions({"GL_EXT_texture_compression_s3tc", "GL_OES_texture_3D", "GL_EXT_texture_cube_map_array",
                                "GL_EXT_texture_storage"});
        scripted.SetInteger(GL_MAX_TEXTURE_SIZE, 16384);
        layer.Init(kGLContextLevelES31, ScriptedGLDriver::Lookup);
        scripted.RecordEntryPoints(layer.MutableGL());
        // Replaced last, after Init and RecordEntryPoints have worked on the same table, so that
        // these reading versions are the ones left in place.
        GLEntryPointsGLES& gl = layer.MutableGL();
        gl.glTexImage2D = &TexImage2D;
        gl.glTexSubImage2D = &TexSubImage2D;
        gl.glTexImage3D = &TexImage3D;
        gl.glTexSubImage3D = &TexSubImage3D;
        gl.glCompressedTexImage2D = &CompressedTexImage2D;
        gl.glCompressedTexSubImage2D = &CompressedTexSubImage2D;
        gl.glCompressedTexSubImage3D = &CompressedTexSubImage3D;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes 0 to 11 are the fields, and the texture data starts at byte 12. An input without a
    // whole header is ignored; one with nothing after it is run with a data size of 0.
    constexpr size_t kHeader = 12;
    if (size < kHeader)
        return 0;
    SetConsoleCallback(SilenceConsole);
    // The graphics capabilities are global, so they are reset before the run as well as after it,
    // and an input cannot depend on the one before.
    CleanupGraphicsCaps();
    {
        Driver driver;
        const int32_t kind = data[0] % 6;
        // Low byte first: 0x2F then 0x01 is 303, and 303 % 160 gives format 143.
        const int32_t format = (data[1] | (data[2] << 8)) % 160;
        const int32_t width = data[3];
        const int32_t height = data[4];
        const int32_t depth = data[5] % 16;
        // Up to 16, on purpose not tied to the size: a side of 255 has only 8 levels down to 1, so
        // chains that are too long are tried, and so is a count of 0.
        const int32_t mips = data[6] % 17;
        const int32_t layers = data[7] % 20;
        const int32_t x = data[8];
        const int32_t y = data[9];
        // The size handed in never exceeds the bytes there are: it is what a caller holds.
        const size_t given = std::min<size_t>(static_cast<size_t>(data[10] | (data[11] << 8)), size - kHeader);
        auto* bytes = static_cast<uint8_t*>(std::malloc(given > 0 ? given : 1));
        FUZZ_CHECK(bytes != nullptr);
        std::memcpy(bytes, data + kHeader, given);

        GLTextureRecord record;
        // Nonzero, because name 0 stands for the default texture in GL.
        record.name = 1;
        record.target = kTargets[kind];
        // This path alone uses x and y, and it leaves depth and layers unused. It passes the
        // record's name but not the record, so there is no width to check afterwards.
        if (kind == 5)
        {
            const TextureRegionGLES region{bytes, given, format, mips, x, y, width, height};
            UploadTextureSubImage(driver.layer, driver.state, record.name, region);
        }
        else
        {
            TextureLevelsGLES levels;
            levels.data = bytes;
            levels.dataSize = given;
            levels.format = format;
            levels.width = width;
            levels.height = height;
            levels.depth = kTargets[kind] == GL_TEXTURE_3D ? depth : 1;
            levels.mipCount = mips;
            // Layers are counted in faces for the cube kinds: a cube is 6, and a cube array of 3
            // cubes is 18. A 2D array takes the number as it is, and 2D and 3D textures have 1. A
            // layer byte of 0 gives an array with no layers.
            levels.layerCount = kind == 3 ? layers : kind == 4 ? layers * 6 : kind == 1 ? 6 : 1;
            const uint64_t uploaded = UploadTextureLevels(driver.layer, driver.state, record, levels);
            // A result of 0 means nothing was uploaded, and the record is then not judged. After
            // any upload it must carry the new width.
            FUZZ_CHECK(uploaded == 0 || record.width == static_cast<uint32_t>(width));
        }
        std::free(bytes);
    }
    // Runs after the inner scope has closed, so the driver and its layer are already gone when the
    // capabilities are reset.
    CleanupGraphicsCaps();
    SetConsoleCallback(nullptr);
    return 0;
}

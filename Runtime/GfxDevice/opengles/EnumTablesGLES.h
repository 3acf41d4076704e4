#pragma once
// The translations that depend on the device: texture formats, vertex formats, framebuffer
// targets, debug-label kinds and sampler types. Built once per CallLayerGLES::Init from the
// capability record and read-only afterwards.
#include "Runtime/GfxDevice/opengles/GLContextLevel.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <cstdint>
#include <utility>
#include <vector>

struct GraphicsCaps;

// Texture dimensions, the engine's numbers.
enum TextureDimensionGLES : int32_t
{
    kTextureDimension2D = 2,
    kTextureDimension3D = 3,
    kTextureDimensionCube = 4,
    kTextureDimension2DArray = 5,
    kTextureDimensionCubeArray = 6,
    kTextureDimensionBuffer = 7,
};

struct GLFormatRecordGLES
{
    uint32_t internalFormat = 0;
    uint32_t format = 0;
    uint32_t type = 0;
    // Bit 0: allocate with immutable texture storage.
    uint32_t flags = 0;

    bool UsesTextureStorage() const { return (flags & 1u) != 0; }
    // Compressed formats are the rows with an internal format but no pixel format or type.
    bool IsCompressed() const { return internalFormat != 0 && format == 0 && type == 0; }
};

struct GLVertexFormatGLES
{
    uint32_t type = 0;
    // 0 float, 1 integer, 2 normalized.
    uint32_t kind = 0;
};

class EnumTablesGLES
{
  public:
    static constexpr int32_t kFormatCount = 145;
    static constexpr int32_t kVertexFormatCount = 13;
    static constexpr int32_t kObjectLabelKindCount = 10;

    void Build(const GraphicsCaps& caps, GLContextLevel level);

    // Zeros for numbers outside the table.
    const GLFormatRecordGLES& GetFormat(int32_t graphicsFormat) const;
    // 0 for dimensions outside 2..7.
    static GLenum GetTextureTarget(int32_t dimension);
    // -1 for a target that is neither a dimension's target, GL_TEXTURE_2D_MULTISAMPLE nor added.
    int32_t GetDimensionOfTarget(GLenum target) const;
    int32_t GetDimensionOfSamplerType(GLenum type) const;
    static bool IsMultisampleSamplerType(GLenum type) { return type == GL_SAMPLER_2D_MULTISAMPLE; }
    GLVertexFormatGLES GetVertexFormat(int32_t index) const;
    GLenum GetObjectLabelKind(int32_t index) const;
    // 0 draw, 1 read.
    GLenum GetFramebufferTarget(int32_t which) const;

  private:
    void BuildFormats(const GraphicsCaps& caps, GLContextLevel level);

    uint32_t m_FramebufferTargets[2] = {};
    // Targets beyond the dimensions' own, sorted by target; the device adds none.
    std::vector<std::pair<GLenum, int32_t>> m_AdditionalTargets;
    // Sorted by sampler type.
    std::vector<std::pair<GLenum, int32_t>> m_SamplerTypes;
    GLFormatRecordGLES m_Formats[kFormatCount];
    GLVertexFormatGLES m_VertexFormats[kVertexFormatCount];
    GLenum m_ObjectLabelKinds[kObjectLabelKindCount] = {};
};

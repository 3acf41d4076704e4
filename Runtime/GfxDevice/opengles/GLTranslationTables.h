#pragma once
// The constant translations of the OpenGL ES device: engine values (blend factors, compare
// functions, primitive kinds, wrap modes and the like) to GL enums. An engine value outside a
// table answers 0, which GL rejects at the call that uses it.
#include "Runtime/GfxDevice/opengles/GLContextLevel.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <cstdint>

// Bit i of the state cache's enable mask; GetEnableCapabilityGLES gives the GL enum.
enum GLEnableCapability : int32_t
{
    kGLEnableBlend = 0,
    kGLEnableCullFace = 1,
    kGLEnableDebugOutput = 2,
    kGLEnableDebugOutputSynchronous = 3,
    kGLEnableDepthTest = 4,
    kGLEnableDither = 5,
    kGLEnableFramebufferSRGB = 6,
    kGLEnableLineSmooth = 7,
    kGLEnableMultisample = 8,
    kGLEnablePolygonOffsetFill = 9,
    kGLEnablePolygonOffsetLine = 10,
    kGLEnableRasterizerDiscard = 11,
    kGLEnableSampleAlphaToCoverage = 12,
    kGLEnableScissorTest = 13,
    kGLEnableStencilTest = 14,
    kGLEnableTextureCubeMapSeamless = 15,
    kGLEnableProgramPointSize = 16,
    kGLEnableDepthClamp = 17,
    kGLEnableCapabilityCount = 18,
};

GLenum GetBlendFactorGLES(int32_t factor);
// 0..4 blend equations, 5..20 logic operations, 21..35 advanced equations.
GLenum GetBlendOperationGLES(int32_t operation);
// 0 (compare disabled) and 8 are GL_ALWAYS.
GLenum GetCompareFunctionGLES(int32_t function);
GLenum GetStencilOperationGLES(int32_t operation);
// Quads (2) have no GL mode and answer 0.
GLenum GetDrawModeGLES(int32_t primitive);
GLenum GetShaderTypeGLES(int32_t stage);
// 0 colour, 1 depth, 2 stencil, 3 depth and stencil.
GLbitfield GetBlitMaskGLES(int32_t kind);
// 0 and 1 none, 2 back, 3..10 colour attachments 0..7.
GLenum GetReadBufferGLES(int32_t selector);
// Mirror-once (3) is sent as mirror unless the device has it.
GLenum GetWrapModeGLES(int32_t mode, bool hasMirrorOnce);
GLenum GetMagFilterGLES(int32_t mode);
// Trilinear (2) without mipmaps minifies with GL_LINEAR.
GLenum GetMinFilterGLES(int32_t mode, bool hasMipmaps);
GLenum GetSwizzleComponentGLES(int32_t component);
GLenum GetSRGBDecodeGLES(int32_t decode);
// 0 element array, 1 array, 2 copy write, 3 copy read, 4 dispatch indirect, 5 draw indirect,
// 6 uniform, 7 transform feedback, 8 shader storage, 9 atomic counter.
GLenum GetBufferTargetGLES(int32_t kind);
GLenum GetEnableCapabilityGLES(int32_t capability);

// The graphics format a render surface made from a GL internal format has; 8 (RGBA8 UNorm) for
// every internal format without a row of its own.
int32_t GetFormatFromGLInternalFormat(GLenum internalFormat);

struct GLLevelVersionInfo
{
    int32_t majorVersion;
    int32_t minorVersion;
    uint32_t baseShaderCapabilityBits;
};
// Zeros for level 0 and for values outside the levels.
GLLevelVersionInfo GetLevelVersionInfo(int32_t level);

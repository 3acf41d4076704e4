#pragma once
// What the active device can do, filled by the device at creation (the OpenGL ES device's
// capability probe fills most of it) and then only read.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// The OpenGL ES device's own block at the end of the record; only that device reads it.
// Integers are 32-bit, flags hold 0 or 1; everything is zero until the probe runs.
struct GraphicsCapsGLES
{
    // The device's final GLContextLevel (0 none, 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the
    // extension pack, 5 to 12 desktop 3.2 to 4.5).
    int32_t level = 0;
    bool forceClamped = false;
    int32_t maxAttributes = 0;
    int32_t maxSamples = 0;
    int32_t hasVertexTextures = 0;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniformComponents = 0;
    int64_t minBufferSize = 0;
    int32_t esVersionFromString = 0;
    static constexpr int32_t kMaxShaderProgramTypes = 10;
    int32_t shaderProgramTypes[kMaxShaderProgramTypes] = {};
    int32_t shaderProgramTypeCount = 0;
    int32_t backBufferColorKind = 0;
    int32_t bufferUpdateMethod = 0;
    bool isVideoCore = false;
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isNVIDIA = false;
    bool isAMD = false;
    bool isVivante = false;
    bool isLegacyES2GPU = false;
    bool adrenoWorkaround = false;
    bool powerVROrMali = false;
    bool hasSRGBDecode = false;
    bool hasTextureView = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool hasUniformBuffers = false;
    bool hasDebugLabel = false;
    bool hasBlitFramebuffer = false;
    bool hasMultisampleResolve = false;
    uint32_t resolveDrawTarget = 0;
    bool hasMultisampleBlitScaled = false;
    bool hasInvalidateFramebuffer = false;
    bool hasDrawBuffers = false;
    bool noES2CompatibilityPath = false;
    bool hasDepth24 = false;
    bool hasTextureSwizzle = false;
    bool hasTextureStorageFlag = false;
    bool hasTextureBuffer = false;
    bool isESContext = false;
    bool hasTextureRG = false;
    bool aboveES2 = false;
    bool hasDirectStateAccess = false;
    bool forceDesktopContext = false;
    bool hasTextureStorageES2 = false;
    bool hasSamplerObjects = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasCopyBuffer = false;
    bool hasIndirectBuffers = false;
    bool hasDrawIndirect = false;
    bool hasDrawBaseVertex = false;
    bool hasPackedDepthStencil = false;
    bool atLeastES3 = false;
    bool isDesktopContext = false;
    bool hasMultiview = false;
    bool hasClipCullDistance = false;
    bool hasDepthClamp = false;
    bool atLeastES31 = false;
    bool es31OrGL43 = false;
    bool hasHighpFragment = false;
    bool hasShaderTextureLod = false;
    bool vivanteWorkaround = false;
    bool hasTextureMaxLevel = false;
    bool adrenoES2DepthLimits = false;
    bool maliBufferWorkaround = false;
    bool hasES2Compatibility = false;
    bool hasDisjointTimerQuery = false;
    bool useES2CompatibilityCalls = false;
    bool hasInternalFormatQuery = false;
    bool hasNVDepthNonlinear = false;
    bool hasNVCoverageSample = false;
    bool hasFboRenderMipmap = false;
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
    // KHR_debug labels and messages instead of the EXT forms; the probe never sets it.
    bool hasKHRDebug = false;
    // Driver workaround: binding an index buffer re-binds the last vertex buffer. Unset here.
    bool rebindArrayBufferAfterIndexBuffer = false;
};

struct GraphicsCaps
{
    int32_t activeTier = 0;
    EngineString rendererName;
    EngineString vendorName;
    EngineString versionText;
    EngineString displayVersionText;
    EngineString driverVersionText;
    uint32_t vendorID = 0;
    uint32_t rendererID = 0;
    // The bit word the shader level is derived from.
    uint32_t shaderCapabilityBits = 0;
    int32_t graphicsTier = 0;
    float videoMemoryMB = 0.0f;
    // Clip-space depth runs from -1 to 1 (OpenGL ES); false means 0 to 1.
    bool clipDepthMinusOneToOne = false;
    int32_t maxAnisotropy = 1;
    int32_t maxTextureUnits = 0;
    int32_t maxConstantBufferSize = 0;
    int32_t maxTextureSize = 0;
    int32_t maxCubemapSize = 0;
    int32_t maxRenderTextureSize = 4096;
    int32_t maxTextureArraySlices = 0;
    int32_t maxRenderTargets = 1;
    int32_t maxRandomWriteTargets = 0;
    bool hasAnisotropicFiltering = false;
    bool hasMipMaxLevel = false;
    bool hasStereo = false;
    bool hasMultisample = false;
    bool hasMultisampleRenderToTexture = false;
    bool hasLayeredMultisample = false;
    bool hasMultiviewMultisample = false;
    bool hasPerTargetBlend = false;
    bool hasBlendMinMax = false;
    bool hasAdvancedBlend = false;
    bool hasAdvancedBlendCoherent = false;
    bool has32BitIndexBuffer = true;
    bool hasTimerQuery = false;
    bool hasHalfFloatFiltering = false;
    bool hasFloatFiltering = false;
    bool supportsTextureWrapMirrorOnce = false;
    bool has3DTextures = false;
    // 0 none, 1 restricted, 2 full.
    int32_t npotSupport = 0;
    int32_t npotRenderTargetSupport = 0;
    bool hasLinearRendering = false;
    bool hasShadowComparison = false;
    bool hasDepthTextures = false;
    bool hasDepthStencilTextures = false;
    bool hasGPUSkinning = false;
    // Per vertex format: bit n set when n+1 components are supported.
    static constexpr int32_t kVertexFormatCount = 13;
    uint32_t vertexFormatDimensionMasks[kVertexFormatCount] = {};
    int32_t singlePassStereoMode = 0;
    int32_t hasSparseTextures = 0;
    // Bits of the copy kinds; 31 is all.
    uint32_t copyTextureSupport = 0;
    bool usesReverseZ = false;
    // Whether draws need the default vertex buffers for channels a mesh lacks.
    bool requiresDefaultVertexBuffers = true;
    // Load and store actions may say "contents not needed".
    bool hasLoadStoreActionHint = false;
    bool hasGPUFences = false;
    GraphicsCapsGLES gles;
    bool hasInstancing = false;
    // The GL ES program types the device compiles, compared in order.
    static constexpr int kMaxSupportedProgramTypes = 10;
    int32_t supportedProgramTypes[kMaxSupportedProgramTypes] = {};
    int32_t supportedProgramTypeCount = 0;

    bool SupportsProgramType(int32_t programType) const;
};

// One process-wide record; main thread writes it at device creation, any thread reads it.
GraphicsCaps& GetGraphicsCaps();
// Puts the record back to its defaults (device destruction).
void CleanupGraphicsCaps();

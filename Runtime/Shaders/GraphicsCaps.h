#pragma once
// What the active device can do, filled by the device at creation (the OpenGL ES device's
// capability probe fills most of it) and then only read.
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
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

// The Metal device's own block; only that device reads it. All false until it fills the record.
struct GraphicsCapsMetal
{
    bool memorylessRenderTextures = false;
    bool memorylessMSAA = false;
    bool vendorAMD = false;
    bool vendorApple = false;
    bool vendorIntel = false;
    bool vendorNVIDIA = false;
    bool storeAndResolve = false;
    bool deferredStoreActions = false;
    bool tessellation = false;
    bool depthMSAAResolve = false;
    bool indirectArguments = false;
    // MSAA surfaces leave the resolve-only state when they are unbound.
    bool msaaLeavesResolveOnlyWhenUnbound = false;
    bool swapStencilOnFlippedWinding = false;
    bool hasSetVertexBufferOffset = false;
    bool hasTextureViews = false;
    bool hasFunctionLabels = false;
};

// Bits of a per-format capability word (GraphicsCaps::formatCaps).
enum GraphicsFormatCapability : uint32_t
{
    kGraphicsFormatCapSample = 1u << 1,
    kGraphicsFormatCapRandomWrite = 1u << 2,
    // Rendering with 1, 2, 4 and 8 samples: this bit shifted left by the usage index 0 to 3.
    kGraphicsFormatCapRender = 1u << 3,
    kGraphicsFormatCapBlend = 1u << 7,
};

struct GraphicsCaps
{
    GraphicsCaps();

    EngineString deviceName;
    EngineString deviceVendor;
    // The driver's own version text.
    EngineString driverVersionText;
    // The graphics API version text shown to scripts and analytics.
    EngineString deviceVersion;
    // The part of deviceVersion that names the driver library.
    EngineString driverText;
    int32_t vendorID = 0;
    int32_t deviceID = 0;
    // A sub-program is usable only when all of its requirement bits are set here; the shader
    // level is derived from them.
    uint32_t shaderCapabilityBits = 1;
    static constexpr uint32_t kShaderCapabilityInstancing = 0x800;
    static constexpr uint32_t kShaderCapabilityCompute = 0x4000;
    // Index of the active graphics tier (0 to 2).
    int32_t graphicsTier = 2;
    float videoMemoryMB = 16.0f;
    // Clip-space depth runs from -1 to 1 (OpenGL ES); false means 0 to 1.
    bool clipDepthMinusOneToOne = false;
    int32_t maxAnisotropy = 1;
    int32_t maxTextureUnits = 0;
    int32_t maxConstantBufferSize = 0;
    int32_t maxTextureParameters = 8;
    int32_t maxTextureSize = 256;
    int32_t maxCubemapSize = 64;
    int32_t maxRenderTextureSize = 4096;
    int32_t maxTextureArraySlices = 1;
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
    bool supports32BitIndexBuffer = true;
    bool hasTimerQuery = false;
    // One GraphicsFormatCapability word per GfxPixelFormat.
    static constexpr int32_t kFormatCount = 145;
    uint32_t formatCaps[kFormatCount];
    bool hasHalfFloatFiltering = false;
    bool hasFloatFiltering = false;
    bool hasDepthTextureFiltering = false;
    bool supportsTextureWrapMirrorOnce = true;
    bool supportsQuadTopology = false;
    bool has3DTextures = false;
    // 0 none, 1 restricted, 2 full.
    int32_t npotTextureSupport = 0;
    // Under restricted support, compressed textures still need power-of-two sizes.
    bool compressedTexturesNeedPowerOfTwo = false;
    // Texture coordinates start at the top-left corner, so vertical texel sizes stay as stored.
    bool usesTopLeftTextureCoordinates = false;
    // 0 none, above 0 supported.
    int32_t npotRenderTextureSupport = 0;
    bool supportsLinearRendering = false;
    bool hasShadowComparison = false;
    bool hasDepthTextures = false;
    bool hasDepthStencilTextures = false;
    bool hasGPUSkinning = false;
    // The device skins with compute shaders when both are set.
    bool hasComputeSkinning = false;
    // Skinned vertex buffers of OpenGL renderers may take usage mode 2 (streamed).
    bool hasStreamingSkinnedVertexBuffers = false;
    // Shadow maps can be rendered and sampled; both take part in SystemInfo.SupportsShadows.
    bool supportsShadowMaps = true;
    bool supportsShadowDepthSampling = true;
    bool supportsRandomWriteTargets = false;
    // Render textures: what their creation may ask of the device.
    bool hasNativeDepthRenderTexture = true;
    bool hasNativeShadowMap = true;
    bool hasRenderTextureMips = true;
    bool hasRenderTo3DMips = false;
    bool hasRenderToCubemap = true;
    // Point-light shadows: a cube map in the native shadow-map format; otherwise, when the device
    // needs it, a cube map with depth encoded in 8-bit colour.
    bool hasNativeCubeShadowMap = false;
    bool requiresColorEncodedCubeShadowMap = false;
    // Shadows are always hard (no soft filtering).
    bool hasHardShadowsOnly = false;
    // Soft shadows can be filtered; the shadow-map depth bias is applied twice; shadow maps are
    // sampled with bilinear comparison filtering.
    bool supportsSoftShadows = true;
    bool usesDoubledDepthBias = false;
    bool hasFilteredShadowMaps = false;
    bool hasRenderToDepthCubemap = false;
    bool hasRenderToCubemapArray = false;
    bool hasRenderTo2DArray = true;
    bool hasRenderTo3D = false;
    bool hasMultisample2DArray = false;
    // The device resolves multisampled surfaces itself (2D; 2D arrays).
    bool hasMultisampleAutoResolve = false;
    bool hasMultisampleAutoResolve2DArray = false;
    bool hasDynamicResolution = false;
    // Surfaces can be Display P3 (wide colour); only the Metal device sets it.
    bool hasWideColor = false;
    // Computed by Finalize.
    bool supportsDeferredLighting = false;
    bool supportsDeferredShading = false;
    // Per vertex format: bit n set when n+1 components are supported.
    static constexpr int32_t kVertexFormatCount = 13;
    uint32_t vertexFormatDimensionMasks[kVertexFormatCount] = {};
    int32_t singlePassStereoMode = 0;
    int32_t hasSparseTextures = 0;
    // Bits of the copy kinds; 31 is all.
    uint32_t copyTextureSupport = 0;
    // 1 OpenGL ES 2.0, 2 OpenGL ES 3.0, 3 and 4 OpenGL ES 3.1 and above, 5 to 12 desktop core
    // profile; 0 for the other APIs. The version is the one the driver reports.
    int32_t glLevel = 0;
    int32_t glMajorVersion = 0;
    int32_t glMinorVersion = 0;
    bool metalSupportsFeatureSet1 = false;
    bool usesReverseZ = false;
    // In millionths: how far inside the clip range an infinite far plane keeps the farthest depth.
    float projectionEpsilon = 0.0f;
    // The GPU removes hidden surfaces itself, so opaque draws gain nothing from a front-to-back order.
    bool hasHiddenSurfaceRemoval = false;
    // Whether draws need the default vertex buffers for channels a mesh lacks.
    bool requiresDefaultVertexBuffers = true;
    // Load and store actions may say "contents not needed".
    bool hasLoadStoreActionHint = false;
    bool hasGPUFences = false;
    // The device runs render passes itself rather than through the base's target emulation.
    bool hasNativeRenderPasses = false;
    // Texture contents that change in place (the dynamic fonts' glyphs) are written into the
    // texture's CPU image and applied, rather than sent as sub-image uploads.
    bool updatesTexturesThroughCPUImage = false;
    GraphicsCapsGLES gles;
    GraphicsCapsMetal metal;
    // The GL ES program types the device compiles, compared in order.
    static constexpr int kMaxSupportedProgramTypes = 10;
    int32_t supportedProgramTypes[kMaxSupportedProgramTypes] = {};
    int32_t supportedProgramTypeCount = 0;

    bool SupportsProgramType(int32_t programType) const;
    // Instanced drawing: the device's shader capability bit, nothing else.
    bool HasInstancing() const { return (shaderCapabilityBits & kShaderCapabilityInstancing) != 0; }
    // Compute shaders, buffers and random-write targets: the shader capability bit as well.
    bool SupportsComputeShaders() const { return (shaderCapabilityBits & kShaderCapabilityCompute) != 0; }

    // fallbackMode 0 asks the format itself; 1 also accepts any format on its fallback chain.
    // usage 0 to 3 is rendering with 1, 2, 4 or 8 samples.
    bool IsFormatSupported(uint32_t format, int32_t usage, int32_t fallbackMode) const;
    bool IsFormatSupportedForSampling(uint32_t format, int32_t fallbackMode) const;
    bool IsFormatSupportedForRandomWrite(uint32_t format, int32_t fallbackMode) const;
    // The first format on the chain from format whose word has the bit (a GraphicsFormatCapability
    // mask); 0 when none does, or for format 0.
    uint32_t FindSupportedFormat(uint32_t format, uint32_t bit) const;
    uint32_t FindSupportedFormatForSampling(uint32_t format) const;

    // Empty when the device of the given renderer type meets the engine's minimum requirements,
    // else the message to report. Main thread, after Finalize.
    EngineString CheckDeviceRequirements(int32_t deviceType) const;
    // Run once the device of the given renderer type has filled the record: derives the deferred
    // paths and announces the finished capabilities. Main thread.
    void Finalize(int32_t deviceType);
    // Device destruction: empties the five strings and frees their storage.
    void ClearStrings();
};

// One process-wide record, created with the defaults during start-up; the main thread writes it
// while the device is created, after which any thread reads it without locking.
GraphicsCaps& GetGraphicsCaps();
// Puts the record back to its defaults (device destruction, and tests between cases).
void CleanupGraphicsCaps();

// A device's per-format words: every word becomes baseWord; then the words of each sampleable
// texture format (its linear and sRGB rows) get kGraphicsFormatCapSample, and the words of every
// row of each renderable render-texture format get kGraphicsFormatCapRender.
void FillFormatCaps(GraphicsCaps& caps, uint32_t baseWord, const bool (&sampleable)[kTexFormatPublicEnd],
                    const bool (&renderable)[kGfxRenderTextureFormatNone]);

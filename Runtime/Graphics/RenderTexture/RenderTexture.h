#pragma once
// A texture the GPU renders into. Its descriptor can change only while it has no device
// surfaces; Create validates the descriptor against the device's capabilities, adjusts it and
// makes up to three render surfaces (colour, resolved colour, depth). The class also owns the
// active render target: SetActive and SetActiveSurfaces bind surfaces and set the viewport,
// GetActive maps the device's bound surface back to its render texture. Main thread.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ShaderPropertySheet;
class RenderTexture;

// Creation flags of the descriptor.
inline constexpr uint32_t kRTMipMap = 1u << 0;
inline constexpr uint32_t kRTAutoGenerateMips = 1u << 1;
inline constexpr uint32_t kRTSRGB = 1u << 2;
inline constexpr uint32_t kRTNoAnisotropy = 1u << 3;
inline constexpr uint32_t kRTRandomWrite = 1u << 4;
inline constexpr uint32_t kRTCreateLater = 1u << 5;
inline constexpr uint32_t kRTDepthSurfaceFlag = 1u << 6;
inline constexpr uint32_t kRTInvertProjection = 1u << 7;
inline constexpr uint32_t kRTNoResolvedColorSurface = 1u << 8;
inline constexpr uint32_t kRTDepthKeepsTextureID = 1u << 9;
inline constexpr uint32_t kRTDynamicallyScalable = 1u << 10;
inline constexpr uint32_t kRTBindMSFromDesc = 1u << 11;
inline constexpr uint32_t kRTSampledDepthSurface = 1u << 12;

// Bits of the memoryless word.
inline constexpr uint32_t kMemorylessColor = 1u << 0;
inline constexpr uint32_t kMemorylessDepth = 1u << 1;
inline constexpr uint32_t kMemorylessMSAA = 1u << 2;

// Flags of SetActive and SetActiveSurfaces.
inline constexpr uint32_t kActiveKeepViewport = 0x1;
inline constexpr uint32_t kActiveResolveAll = 0x2;
inline constexpr uint32_t kActiveColorContentsNotNeeded = 0x4;
inline constexpr uint32_t kActiveDepthContentsNotNeeded = 0x8;
inline constexpr uint32_t kActiveSetupFlag4 = 0x10;
inline constexpr uint32_t kActiveNoResolve = 0x20;

class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture)
  public:
    static constexpr PersistentTypeID kClassID = 84;

    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    // The load-time clamps, then the texture heads the render-texture list.
    void OnCreatedOrLoaded(int32_t mode) override;
    size_t GetMemoryUsage() const override { return static_cast<size_t>(GetRuntimeMemorySize()); }

    void ApplySamplerSettings() override;
    int32_t GetShadowSamplingMode() const override { return m_Desc.shadowSamplingMode; }
    bool IsNPOTSupported() const override { return false; }
    bool IsReloadable() const override { return true; }
    int32_t GetImageCount() const override;
    bool IsReadable() const override { return true; }
    bool HasDepthFormat() const override { return IsDepthTexture(); }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    int32_t GetDataWidth() const override { return m_Desc.width; }
    int32_t GetDataHeight() const override { return m_Desc.height; }
    int32_t GetDimension() const override { return m_Desc.dimension; }
    int32_t GetBindMultisampled() const override { return m_Desc.bindMS != 0 ? 1 : 0; }
    bool IsSampledSurfaceMemoryless() const override { return IsMemoryless(); }

    bool IsDepthTexture() const { return IsDepthRTFormat(m_Desc.colorFormat); }
    bool IsMemoryless() const
    {
        return (m_Desc.memoryless & (IsDepthTexture() ? kMemorylessDepth : kMemorylessColor)) != 0;
    }
    bool IsBoundAsMultisampled() const { return m_Desc.bindMS != 0; }
    int32_t GetVRUsage() const { return m_Desc.vrUsage; }
    virtual bool IsDepthBoundAsMultisampled() const { return m_DepthBoundAsMultisampled; }

    // True when the texture has surfaces afterwards; the existing surfaces, when given and real,
    // are shared instead of made anew.
    bool Create(RenderSurfaceHandle existingColor, RenderSurfaceHandle existingDepth);
    bool CreateWithoutSurfaceReuse() { return Create(RenderSurfaceHandle(), RenderSurfaceHandle()); }
    void Release();
    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    // The back buffer becomes active, then every listed texture is released.
    static void ReleaseAll();

    // Null makes the back buffer active.
    static void SetActive(RenderTexture* texture, int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                          uint32_t flags);
    static void SetActiveSurfaces(int32_t colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  RenderTexture* const* textures, int32_t mipLevel, int32_t cubeFace,
                                  int32_t depthSlice, uint32_t flags);
    // The texture of the device's bound colour surface (else depth surface); null for the back
    // buffer and surfaces no render texture owns.
    static RenderTexture* GetActive(int32_t colorIndex);
    // The texture that owns the surface, if any.
    static RenderTexture* FindBySurface(const RenderSurfaceBase* surface);

    void GenerateMips();
    void DiscardContents(bool discardColor, bool discardDepth);
    void DiscardContents() { DiscardContents(true, true); }
    void ResolveAntiAliasedSurface();
    void GrabPixels(int32_t x, int32_t y, int32_t width, int32_t height);
    // A rectangle of the active target into the surfaces, counted as a grab of the frame; the
    // device's grab copies the colour, the depth surface keeps its contents.
    static void GrabIntoSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                                 int32_t width, int32_t height);
    void ClampRectToTexture(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    int32_t GetScaledWidth() const;
    int32_t GetScaledHeight() const;
    void SetAsShaderTexture(FastPropertyName name, ShaderPropertySheet& sheet) const;
    bool ShouldInvertProjection() const;
    uint64_t GetRuntimeMemorySize() const;
    // Tell the device hooks that the pool handed the surfaces out (flags 0x2 colour, 0x4 resolved,
    // 0x8 depth, 0x10 depth's second hook) or took them back.
    void NotifySurfacesAcquired(uint32_t flags);
    void NotifySurfacesReleased();

    const RenderTextureDesc& GetRenderTextureDesc() const { return m_Desc; }
    int32_t GetWidth() const { return m_Desc.width; }
    int32_t GetHeight() const { return m_Desc.height; }
    int32_t GetAntiAliasing() const { return m_Desc.antiAliasing; }
    int32_t GetVolumeDepth() const { return m_Desc.volumeDepth; }
    int32_t GetColorFormat() const { return m_Desc.colorFormat; }
    int32_t GetDepthFormat() const { return m_Desc.depthFormat; }
    uint32_t GetCreationFlags() const { return m_Desc.flags; }
    bool GetMipMap() const { return (m_Desc.flags & kRTMipMap) != 0; }
    bool GetAutoGenerateMips() const { return (m_Desc.flags & kRTAutoGenerateMips) != 0; }
    bool GetSRGB() const { return (m_Desc.flags & kRTSRGB) != 0; }
    bool GetUseDynamicScale() const { return (m_Desc.flags & kRTDynamicallyScalable) != 0; }
    // The pool's deferred-creation bit, which the texture itself never reads.
    void SetCreateLaterFlag(bool set);
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool IsSecondaryTextureIDUsed() const { return m_SecondaryTexIDUsed; }

    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    // Setters of the descriptor; on a created texture each logs its message and changes nothing.
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetAntiAliasing(int32_t antiAliasing);
    void SetVolumeDepth(int32_t volumeDepth);
    void SetBindMS(bool bindMS);
    void SetAutoGenerateMips(bool generate);
    void SetSRGB(bool sRGB);
    void SetUseDynamicScale(bool scale);
    void SetColorFormat(int32_t format);
    void SetDepthFormat(int32_t format);
    void SetMipMap(bool mipMap);
    void SetDimension(int32_t dimension);
    void SetShadowSamplingMode(int32_t mode);
    void SetRenderTextureDesc(const RenderTextureDesc& desc);

    // The class's start-up and clean-up: the surface map, and the release of every render
    // texture that ReloadGraphicsResources runs.
    static void InitializeClass();
    static void CleanupClass();
    // The surface map's lifetime follows the device's.
    static void InitializeSurfaceMap();
    static void CleanupSurfaceMap();
    static RenderTexture* GetFirstListed();
    RenderTexture* GetNextListed() const { return m_ListNext; }

  private:
    template <typename TransferFunction> friend void TransferRenderTextureLayout(RenderTexture&, TransferFunction&);

    // False (and the message logged) when the texture is created.
    bool CanChangeDescriptor(const char* message) const;
    void UpdateTexelSizeAndMipCount(bool mips);
    bool WantsMips() const;
    void DestroySurfaces();
    void WarnWhenReleasingBoundTargets();
    void LinkAtHead();
    void Unlink();

    RenderTextureDesc m_Desc;
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolvedColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    uint64_t m_MemorySize = 0;
    RenderTexture* m_ListNext = nullptr;
    RenderTexture* m_ListPrevious = nullptr;
    bool m_Listed = false;
    bool m_DepthBoundAsMultisampled = false;
    bool m_SecondaryTexIDUsed = false;
};

void RegisterRenderTextureClasses(TypeRegistry& registry);

// What the users of render textures above them (the cameras) hear: each surface before it is
// destroyed, and the texture when it is cleaned up, before its surfaces go.
struct RenderTextureReleaseHooks
{
    void (*surfaceReleased)(const RenderSurfaceBase* surface, RenderTexture& texture) = nullptr;
    void (*textureReleased)(RenderTexture& texture) = nullptr;
};
void SetRenderTextureReleaseHooks(const RenderTextureReleaseHooks& hooks);
const RenderTextureReleaseHooks& GetRenderTextureReleaseHooks();

// Creates the texture when needed; the texture when it then has a colour or depth surface, else
// null (null input gives null).
RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* texture);

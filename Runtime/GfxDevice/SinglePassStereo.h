#pragma once
// Single-pass stereo: the per-eye matrices, viewports and scissor rectangles every device keeps,
// the two per-eye constant blocks, and the back-end interface the devices implement.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class GfxDevice;

// What a stereo draw passes through to the back-end.
struct StereoDrawArguments
{
    void* userData = nullptr;
};

class ISinglePassStereoImpl
{
  public:
    virtual void ApplyViewport(const RectInt& rect) = 0;
    virtual void EnableScissor() = 0;
    virtual void ApplyScissorRect(const RectInt& rect) = 0;
    // Eye 2 is treated as 0.
    virtual void SetStereoEyeIndex(int32_t eye, bool toggled) = 0;
    virtual void CreateStereoConstantBuffer(int32_t index, int32_t nameId, int32_t size, const void* data) = 0;
    virtual void UpdateStereoConstantBuffer(int32_t index, const void* data) = 0;
    virtual void UpdateStereoMatrixConstant(int32_t index, int32_t byteOffset, const Matrix4x4f& matrix) = 0;
    virtual void UpdateStereoVectorConstant(int32_t index, int32_t byteOffset, const Vector4f& vector) = 0;
    virtual void DrawBuffersStereoInstanced(const StereoDrawArguments& arguments, bool instanced) = 0;

    // Selects the eye-index constant layout.
    bool m_UsesEyeIndexArray = false;

  protected:
    ~ISinglePassStereoImpl() = default;
};

// The back-end whose operations do nothing; one shared instance serves every device until the
// device installs its own.
class DefaultGfxDeviceImpl final : public ISinglePassStereoImpl
{
  public:
    void ApplyViewport(const RectInt&) override {}
    void EnableScissor() override {}
    void ApplyScissorRect(const RectInt&) override {}
    void SetStereoEyeIndex(int32_t, bool) override {}
    void CreateStereoConstantBuffer(int32_t, int32_t, int32_t, const void*) override {}
    void UpdateStereoConstantBuffer(int32_t, const void*) override {}
    void UpdateStereoMatrixConstant(int32_t, int32_t, const Matrix4x4f&) override {}
    void UpdateStereoVectorConstant(int32_t, int32_t, const Vector4f&) override {}
    void DrawBuffersStereoInstanced(const StereoDrawArguments&, bool) override {}

    static DefaultGfxDeviceImpl& Get();
};

// One 1088-byte block of per-eye values, as shaders read it.
struct StereoConstantBlock
{
    Matrix4x4f projection[2];
    Matrix4x4f view[2];
    Matrix4x4f invView[2];
    Matrix4x4f viewProjection[2];
    Matrix4x4f cameraProjection[2];
    Matrix4x4f cameraInvProjection[2];
    Matrix4x4f worldToCamera[2];
    Matrix4x4f cameraToWorld[2];
    Vector4f cameraPosition[2];
    Vector4f scaleOffset[2];
};
static_assert(sizeof(StereoConstantBlock) == 1088);

enum StereoBlockOffset : int32_t
{
    kStereoOffsetProjection = 0,
    kStereoOffsetView = 128,
    kStereoOffsetInvView = 256,
    kStereoOffsetViewProjection = 384,
    kStereoOffsetCameraProjection = 512,
    kStereoOffsetCameraInvProjection = 640,
    kStereoOffsetWorldToCamera = 768,
    kStereoOffsetCameraToWorld = 896,
    kStereoOffsetCameraPosition = 1024,
};

struct SinglePassStereoState
{
    StereoConstantBlock blocks[2];
    StereoConstantBlock savedBlock1;
    RectInt viewports[2];
    RectInt scissorRects[2];
    Matrix4x4f deviceProjection[2];
    Matrix4x4f view[2];
    Matrix4x4f viewProjection[2];
    Matrix4x4f cameraProjection[2];
    Matrix4x4f cameraInvProjection[2];
    Matrix4x4f worldToCamera[2];
    Matrix4x4f cameraToWorld[2];
    Matrix4x4f projectionAsPassed[2];
    int32_t activeEye; // 0 or 1 in a single-pass mode, 2 otherwise
    ISinglePassStereoImpl* impl;
    GfxDevice* device;
    uint8_t enabled;
    uint8_t saved;
    uint8_t multiEyeDraw;
};

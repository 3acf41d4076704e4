#pragma once
// A render texture whose content a material produces: initialised once (from a material, a
// texture with a tint, or a colour) and then updated by drawing its update material over the
// whole texture or a list of update zones. The custom render texture manager owns the frame's
// initialisations and updates. No stored form or loader exists in this engine: textures are made
// in code and handed to the manager. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <set>

struct CustomRenderTextureUpdateZone
{
    Vector3f center{0.0f, 0.0f, 0.0f};
    Vector3f size{0.0f, 0.0f, 0.0f};
    // Handed to the shader unchanged.
    float rotation = 0.0f;
    // -1: the texture's default pass.
    int32_t pass = -1;
    bool swapBeforeDrawing = false;
};

// A run of consecutive zones drawn with one pass.
struct CustomRenderTextureBatch
{
    int32_t pass = -1;
    int32_t zoneCount = 0;
    bool swapBeforeDrawing = false;
};

class CustomRenderTexture : public RenderTexture
{
    DECLARE_OBJECT_CLASS(CustomRenderTexture)
  public:
    static constexpr int32_t kMaxZonesPerBatch = 16;
    static constexpr int32_t kInitializationSourceMaterial = 1;
    static constexpr int32_t kInitializationOnDemand = 1;
    static constexpr int32_t kUpdatePeriodic = 1;
    static constexpr int32_t kZoneSpacePixels = 1;

    CustomRenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~CustomRenderTexture() override;

    // The zone arrays and batches from the zones (one whole-texture zone without zones).
    void BuildZoneArrays();
    // The second buffer kept, made ("%s_2") or released to match the texture's settings.
    void UpdateSecondBuffer();

    InstanceID m_UpdateMaterial = kInstanceIDNone;
    int32_t m_ShaderPass = 0;
    uint32_t m_UpdateMaterialCRC = 0;
    int32_t m_InitializationSource = 0;
    InstanceID m_InitializationMaterial = kInstanceIDNone;
    uint32_t m_InitializationMaterialCRC = 0;
    int32_t m_InitializationMode = 0;
    ColorRGBAf m_InitializationColor{1.0f, 1.0f, 1.0f, 1.0f};
    InstanceID m_InitializationTexture = kInstanceIDNone;
    int32_t m_UpdateMode = 0;
    float m_UpdatePeriod = 0.0f;
    float m_ElapsedSinceUpdate = 0.0f;
    int32_t m_UpdateZoneSpace = 0;
    dynamic_array<CustomRenderTextureBatch> m_Batches;
    dynamic_array<CustomRenderTextureUpdateZone> m_UpdateZones;
    dynamic_array<Vector4f> m_ZoneCenters;
    dynamic_array<Vector4f> m_ZoneSizesAndRotations;
    dynamic_array<float> m_ZonePrimitiveIDs;
    bool m_ZonesChanged = true;
    int32_t m_CubemapFaceMask = 0x3F;
    bool m_DoubleBuffered = false;
    RenderTexture* m_SecondBuffer = nullptr;
    bool m_WrapUpdateZones = false;
    std::set<InstanceID> m_Dependencies;
    std::set<InstanceID> m_Dependents;
    int32_t m_UpdateCount = 0;

  private:
    void AddZone(const CustomRenderTextureUpdateZone& zone, float primitiveID, const Vector2f& shift);
    void AddWrappedCopies(const CustomRenderTextureUpdateZone& zone, float primitiveID);
    void ReleaseSecondBuffer();
};

// Only where textures are made in code (tests): the class has no stored form.
void RegisterCustomRenderTextureClass(TypeRegistry& registry);

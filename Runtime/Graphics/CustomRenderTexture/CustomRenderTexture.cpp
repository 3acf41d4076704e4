/*
 * Turns the update zones of a custom render texture into flat arrays and batches for drawing, and
 * keeps a second buffer that matches the texture while double buffering is on. BuildZoneArrays
 * empties the arrays and refills them through AddZone, which adds one entry to each array and
 * either extends the last batch or opens a new one. AddWrappedCopies feeds shifted copies through
 * the same path. The second buffer belongs to this object and is rebuilt when the compared parts
 * of the description change.
 */
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTexture.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

#include <cmath>
#include <string>

// Made in code only: no stored form, no persistent type id.
IMPLEMENT_OBJECT_CLASS(CustomRenderTexture, RenderTexture, "Core", -1, kClassFlagsNone)

void RegisterCustomRenderTextureClass(TypeRegistry& registry) { REGISTER_CLASS(CustomRenderTexture); }

CustomRenderTexture::CustomRenderTexture(MemLabelId label, ObjectCreationMode mode)
    : RenderTexture(label, mode), m_Batches(MemLabelId(kMemDynamicArray)), m_UpdateZones(MemLabelId(kMemDynamicArray)),
      m_ZoneCenters(MemLabelId(kMemDynamicArray)), m_ZoneSizesAndRotations(MemLabelId(kMemDynamicArray)),
      m_ZonePrimitiveIDs(MemLabelId(kMemDynamicArray))
{
}

CustomRenderTexture::~CustomRenderTexture() { ReleaseSecondBuffer(); }

void CustomRenderTexture::BuildZoneArrays()
{
    m_ZoneCenters.clear();
    m_ZoneSizesAndRotations.clear();
    m_ZonePrimitiveIDs.clear();
    m_Batches.clear();
    if (!m_UpdateZones.empty())
    {
        for (size_t i = 0; i < m_UpdateZones.size(); ++i)
        {
            // The primitive ID is the zone's index, and its wrapped copies repeat it: if zone 0
            // gets one copy and zone 1 none, the IDs are 0, 0, 1.
            AddZone(m_UpdateZones[i], float(i), Vector2f(0.0f, 0.0f));
            if (m_WrapUpdateZones)
                AddWrappedCopies(m_UpdateZones[i], float(i));
        }
    }
    else
    {
        // Without zones, one zone covers the whole texture, expressed in the current zone space:
        // at 256x128 in pixels its centre is (128, 64), otherwise (0.5, 0.5).
        CustomRenderTextureUpdateZone whole;
        if (m_UpdateZoneSpace == kZoneSpacePixels)
        {
            const Vector3f size{static_cast<float>(GetWidth()), static_cast<float>(GetHeight()),
                                static_cast<float>(GetVolumeDepth())};
            whole.center = Vector3f(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
            whole.size = size;
        }
        else
        {
            whole.center = Vector3f(0.5f, 0.5f, 0.5f);
            whole.size = Vector3f(1.0f, 1.0f, 1.0f);
        }
        AddZone(whole, 0.0f, Vector2f(0.0f, 0.0f));
    }
    m_ZonesChanged = false;
}

// The three arrays stay parallel, and batches describe consecutive runs of their entries, so the
// zone counts of the batches add up to the array length. The shift moves x and y only.
void CustomRenderTexture::AddZone(const CustomRenderTextureUpdateZone& zone, float primitiveID, const Vector2f& shift)
{
    m_ZoneCenters.push_back(Vector4f(zone.center.x + shift.x, zone.center.y + shift.y, zone.center.z, 0.0f));
    m_ZoneSizesAndRotations.push_back(Vector4f(zone.size.x, zone.size.y, zone.size.z, zone.rotation));
    m_ZonePrimitiveIDs.push_back(primitiveID);
    // -1 stands for m_ShaderPass: when that is 2, zones with pass -1 and 2 share a batch and a
    // zone with pass 3 starts another.
    auto isDefault = [this](int32_t pass) { return pass == -1 || pass == m_ShaderPass; };
    if (!m_Batches.empty())
    {
        CustomRenderTextureBatch& last = m_Batches.back();
        const bool samePass = last.pass == zone.pass || (isDefault(last.pass) && isDefault(zone.pass));
        if (last.zoneCount < kMaxZonesPerBatch && !zone.swapBeforeDrawing && samePass)
        {
            ++last.zoneCount;
            return;
        }
    }
    m_Batches.push_back({zone.pass, 1, zone.swapBeforeDrawing});
}

// A zone that reaches over an edge is drawn again from the opposite side. In pixel space the
// centre and the half-diagonal are both measured in texture sizes.
void CustomRenderTexture::AddWrappedCopies(const CustomRenderTextureUpdateZone& zone, float primitiveID)
{
    const bool pixels = m_UpdateZoneSpace == kZoneSpacePixels;
    const float width = pixels ? float(GetWidth()) : 1.0f;
    const float height = pixels ? float(GetHeight()) : 1.0f;
    // An empty texture would make the divisions below divide by zero.
    if (width <= 0.0f || height <= 0.0f)
        return;
    const float sizeX = zone.size.x / width;
    const float sizeY = zone.size.y / height;
    // Half the diagonal, so the reach is the same for any rotation. A 0.3 by 0.4 zone has r =
    // 0.25; centred at (0.9, 0.5) it reaches x = 1.15 and gets one copy, shifted by -1 to x =
    // -0.1.
    const float r = 0.5f * std::sqrt(sizeX * sizeX + sizeY * sizeY);
    const float cx = zone.center.x / width;
    const float cy = zone.center.y / height;
    dynamic_array<float> shiftsX(kMemTempAlloc);
    dynamic_array<float> shiftsY(kMemTempAlloc);
    if (cx + r > 1.0f)
        shiftsX.push_back(-1.0f);
    if (cx - r < 0.0f)
        shiftsX.push_back(1.0f);
    if (cy + r > 1.0f)
        shiftsY.push_back(-1.0f);
    if (cy - r < 0.0f)
        shiftsY.push_back(1.0f);
    for (float x : shiftsX)
        AddZone(zone, primitiveID, Vector2f(x * width, 0.0f));
    for (float y : shiftsY)
        AddZone(zone, primitiveID, Vector2f(0.0f, y * height));
    // A zone over both an x and a y edge also needs the diagonal copy: one shift on each axis
    // gives three copies in all.
    for (float x : shiftsX)
    {
        for (float y : shiftsY)
            AddZone(zone, primitiveID, Vector2f(x * width, y * height));
    }
}

void CustomRenderTexture::UpdateSecondBuffer()
{
    if (!m_DoubleBuffered)
    {
        ReleaseSecondBuffer();
        return;
    }
    const RenderTextureDesc& desc = GetRenderTextureDesc();
    // Of the flags only these two are compared, so a change in another flag keeps the existing
    // buffer.
    constexpr uint32_t kMatchedFlags = kRTMipMap | kRTSRGB;
    if (m_SecondBuffer != nullptr)
    {
        const RenderTextureDesc& other = m_SecondBuffer->GetRenderTextureDesc();
        if (other.width == desc.width && other.height == desc.height && other.volumeDepth == desc.volumeDepth &&
            other.colorFormat == desc.colorFormat && other.dimension == desc.dimension &&
            (other.flags & kMatchedFlags) == (desc.flags & kMatchedFlags) && other.antiAliasing == desc.antiAliasing)
            return;
        ReleaseSecondBuffer();
    }
    Object* object =
        Object::Produce(nullptr, RenderTexture::GetClassType(), 0, MemLabelId(kMemTexture), kCreateObjectDefault);
    m_SecondBuffer = static_cast<RenderTexture*>(object);
    m_SecondBuffer->Reset();
    m_SecondBuffer->OnCreatedOrLoaded(4);
    m_SecondBuffer->SetRenderTextureDesc(desc);
    m_SecondBuffer->SetName((std::string(GetName()) + "_2").c_str());
}

// Does nothing without a buffer, so it can be called repeatedly. Clearing the pointer keeps the
// destructor from destroying the buffer again and lets UpdateSecondBuffer make a new one.
void CustomRenderTexture::ReleaseSecondBuffer()
{
    if (m_SecondBuffer == nullptr)
        return;
    m_SecondBuffer->Release();
    DestroySingleObject(m_SecondBuffer);
    m_SecondBuffer = nullptr;
}

/*
 * Holds the shape module's defaults, its value limits and the conversion of older stored data.
 * Reset gives every new module a valid starting state, Clamp brings settings back into range, and
 * the two Convert methods read fields of earlier layouts and rewrite them as today's members,
 * limiting what they read.
 */
#include "Modules/ParticleSystem/ShapeModule.h"

#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <algorithm>

namespace
{
float NonNegative(float value) { return ClampParticleFloat(value, 0.0f); }
float Unit(float value) { return ClampParticleFloat(value, 0.0f, 1.0f); }
Vector3f NonNegative(const Vector3f& v) { return Vector3f(NonNegative(v.x), NonNegative(v.y), NonNegative(v.z)); }
} // namespace

// The members given a label are built here; Reset, which can also run later, sets the plain
// values.
ShapeModule::ShapeModule(MemLabelId label)
    : radius(label, 1.0f), arc(label, 360.0f), m_MeshElements(label), m_TexturePixels(label)
{
    Reset();
}

// Unlike the rotation modules, this one starts enabled. m_MeshElements and m_TexturePixels are
// left as they are.
void ShapeModule::Reset()
{
    enabled = true;
    type = 4;
    angle = 25.0f;
    length = 5.0f;
    boxThickness = Vector3f(0.0f, 0.0f, 0.0f);
    radiusThickness = 1.0f;
    donutRadius = 0.2f;
    m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    m_Rotation = Vector3f(0.0f, 0.0f, 0.0f);
    m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    placementMode = 0;
    m_MeshMaterialIndex = 0;
    m_MeshNormalOffset = 0.0f;
    m_Mesh = kInstanceIDNone;
    m_MeshRenderer = kInstanceIDNone;
    m_SkinnedMeshRenderer = kInstanceIDNone;
    m_UseMeshMaterialIndex = false;
    m_UseMeshColors = true;
    alignToDirection = false;
    m_Texture = kInstanceIDNone;
    m_TextureClipChannel = 3;
    m_TextureClipThreshold = 0.0f;
    m_TextureUVChannel = 0;
    m_TextureColorAffectsParticles = true;
    m_TextureAlphaAffectsParticles = true;
    m_TextureBilinearFiltering = false;
    randomDirectionAmount = 0.0f;
    sphericalDirectionAmount = 0.0f;
    randomPositionAmount = 0.0f;
    radius.Reset(1.0f);
    arc.Reset(360.0f);
    // Current and previous phases are reset together, so no movement is left between them.
    m_RadiusPhase = m_PreviousRadiusPhase = m_ArcPhase = m_PreviousArcPhase = 0.0f;
}

void ShapeModule::Clamp()
{
    type = ClampParticleInt(type, 0, kMaxShapeType);
    angle = ClampParticleFloat(angle, 0.0f, 90.0f);
    length = NonNegative(length);
    boxThickness = Vector3f(Unit(boxThickness.x), Unit(boxThickness.y), Unit(boxThickness.z));
    radiusThickness = Unit(radiusThickness);
    // Kept at 0.01 or more, so unlike the other sizes here it can't reach zero.
    donutRadius = ClampParticleFloat(donutRadius, 0.01f);
    m_Scale = NonNegative(m_Scale);
    placementMode = ClampParticleInt(placementMode, 0, 2);
    m_MeshMaterialIndex = ClampParticleInt(m_MeshMaterialIndex, 0);
    m_TextureClipChannel = ClampParticleInt(m_TextureClipChannel, 0, 3);
    m_TextureClipThreshold = Unit(m_TextureClipThreshold);
    m_TextureUVChannel = ClampParticleInt(m_TextureUVChannel, 0, 7);
    randomDirectionAmount = Unit(randomDirectionAmount);
    sphericalDirectionAmount = Unit(sphericalDirectionAmount);
    randomPositionAmount = NonNegative(randomPositionAmount);
    radius.Clamp();
    // The parameter limits itself first, then the module applies its own limit; the arc follows
    // the same order.
    ClampRadius();
    arc.Clamp();
    ClampArc();
}

// Relies on type being read already, since it decides which old fields are fetched. It may change
// type, m_Scale and radiusThickness.
void ShapeModule::ConvertScaleAndShellTypes(TypeTreeCheckedRead& transfer)
{
    // Data stored after version 4 is left untouched, so a radiusThickness that was set there isn't
    // overwritten.
    if (!transfer.StoredVersionAtMost(4))
        return;
    if (type == 5 || type == 15 || type == 16)
    {
        Vector3f box(1.0f, 1.0f, 1.0f);
        transfer.Transfer("boxX", box.x);
        transfer.Transfer("boxY", box.y);
        transfer.Transfer("boxZ", box.z);
        m_Scale = NonNegative(box);
    }
    else if (type == 6 || type == 13 || type == 14)
    {
        // One stored factor becomes all three axes: 2 gives a scale of (2, 2, 2), and a negative
        // one gives zero.
        float scale = 1.0f;
        transfer.Transfer("m_MeshScale", scale);
        scale = NonNegative(scale);
        m_Scale = Vector3f(scale, scale, scale);
    }
    // The old shell shapes are their solid shapes emitting from the surface only.
    constexpr int32_t kShells[][2] = {{1, 0}, {3, 2}, {7, 4}, {9, 8}, {11, 10}};
    // Each pair is the old type and its replacement: 7 becomes 4 with radiusThickness 0. No
    // replacement is itself an old shell type, so one match finishes the conversion.
    for (const auto& [shell, solid] : kShells)
    {
        if (type == shell)
        {
            type = solid;
            radiusThickness = 0.0f;
            break;
        }
    }
}

// Older data holds radius and arc as single floats. Each is read into a local that starts at the
// module's default, then passed through Reset to set up the whole parameter, and limited
// afterwards because the stored number may be out of range.
void ShapeModule::ConvertRadiusAndArc(TypeTreeCheckedRead& transfer)
{
    float storedRadius = 1.0f;
    transfer.Transfer("radius", storedRadius);
    radius.Reset(storedRadius);
    ClampRadius();
    float storedArc = 360.0f;
    transfer.Transfer("arc", storedArc);
    arc.Reset(storedArc);
    ClampArc();
}

/*
 * Swaps the device's billboard vectors and the face-camera keyword for one view and puts the
 * earlier state back when the scope ends. The constructor copies the current values, the static
 * Set writes the ones computed from a view matrix, and the destructor writes the copies back. Set
 * works without a scope, so a caller that needs the old state again has to construct the scope
 * before calling it.
 */
#include "Runtime/Camera/RenderLoops/BillboardShadowScope.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>

namespace
{
// Set fills its computed array in this same order, so a change here has to be made there too.
constexpr const char* kValueNames[3] = {"vorun_BillboardNormal", "vorun_BillboardTangent",
                                        "vorun_BillboardCameraParams"};

int32_t FaceCameraKeyword() { return ShaderKeywords::GetOrCreateIndex("BILLBOARD_FACE_CAMERA_POS"); }

Vector4f* FindValue(BuiltinParamValues& values, int32_t which)
{
    int32_t index = -1;
    return FindBuiltinVector(kValueNames[which], index) ? &values.vectors[index] : nullptr;
}

void SetFaceCameraKeyword(ShaderPassContext& passContext, bool on)
{
    if (on)
        passContext.keywords.Enable(FaceCameraKeyword());
    else
        passContext.keywords.Disable(FaceCameraKeyword());
}
} // namespace

BillboardShadowScope::BillboardShadowScope(ShaderPassContext& passContext)
    : m_PassContext(passContext), m_FaceCameraPosition(passContext.keywords.IsEnabled(FaceCameraKeyword()))
{
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    for (int32_t i = 0; i < 3; ++i)
    {
        const Vector4f* value = FindValue(values, i);
        m_Values[i] = value != nullptr ? *value : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

BillboardShadowScope::~BillboardShadowScope()
{
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    for (int32_t i = 0; i < 3; ++i)
    {
        if (Vector4f* value = FindValue(values, i))
            *value = m_Values[i];
    }
    values.changed = 1;
    SetFaceCameraKeyword(m_PassContext, m_FaceCameraPosition);
}

void BillboardShadowScope::Set(ShaderPassContext& passContext, bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                               const Vector3f& position)
{
    SetFaceCameraKeyword(passContext, faceCameraPosition);
    Vector3f normal(worldToCamera.Get(2, 0), 0.0f, worldToCamera.Get(2, 2));
    const float length = Magnitude(normal);
    // A view straight up or down has almost no horizontal part, so a fixed axis replaces the
    // division by nearly zero. A row with x 0.3 and z 0.4 has length 0.5 and gives the normal
    // (0.6, 0, 0.8) and the tangent (-0.8, 0, 0.6).
    normal = length > 1e-6f ? normal / length : Vector3f(0.0f, 0.0f, 1.0f);
    const Vector4f computed[3] = {Vector4f(normal.x, normal.y, normal.z, 0.0f),
                                  Vector4f(-normal.z, 0.0f, normal.x, 0.0f),
                                  Vector4f(position.x, position.y, position.z, std::atan2(normal.z, normal.x))};
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    for (int32_t i = 0; i < 3; ++i)
    {
        if (Vector4f* value = FindValue(values, i))
            *value = computed[i];
    }
    values.changed = 1;
}

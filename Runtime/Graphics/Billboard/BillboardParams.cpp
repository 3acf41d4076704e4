/*
 * Builds an upright basis for billboards from the view matrix: a tangent from the camera's z axis
 * and the world's y axis, a normal from that tangent, and an angle read off the tangent. The
 * results go into the built-in vector table. The keyword index exists between runtime
 * initialization and cleanup; outside that time the keyword step is skipped, while the vectors are
 * still written. BillboardParamsScope wraps the same function with a snapshot taken at
 * construction.
 */
#include "Runtime/Graphics/Billboard/BillboardParams.h"

#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cmath>

namespace
{
int32_t g_FaceCameraPosKeyword = -1;

// Registered as property names for the billboard shaders; nothing here sets values for them.
FastPropertyName g_BillboardInfo("vorun_BillboardInfo");
FastPropertyName g_BillboardSize("vorun_BillboardSize");
FastPropertyName g_BillboardImageTexCoords("vorun_BillboardImageTexCoords");

RegisterRuntimeInitializeAndCleanup
    g_BillboardRegistration([](void*)
                            { g_FaceCameraPosKeyword = ShaderKeywords::GetOrCreateIndex("BILLBOARD_FACE_CAMERA_POS"); },
                            [](void*) { g_FaceCameraPosKeyword = -1; });

void SetKeyword(ShaderKeywordSet& keywords, bool enabled)
{
    const int32_t keyword = GetBillboardFaceCameraPosKeyword();
    if (keyword < 0)
        return;
    if (enabled)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}
} // namespace

int32_t GetBillboardFaceCameraPosKeyword() { return g_FaceCameraPosKeyword; }

float SetBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinParamValues& builtins, bool faceCameraPosition,
                               const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition)
{
    SetKeyword(keywords, faceCameraPosition);
    // Rows of the world-to-camera matrix: the camera's axes in world space.
    const Vector3f right(viewMatrix.Get(0, 0), viewMatrix.Get(0, 1), viewMatrix.Get(0, 2));
    // The camera's z axis points against the view direction, so the cross product below gives the
    // camera's right side: (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
    const Vector3f forward(viewMatrix.Get(2, 0), viewMatrix.Get(2, 1), viewMatrix.Get(2, 2));
    const Vector3f up(0.0f, 1.0f, 0.0f);
    // For a unit z axis the length is the sine of its angle to the vertical, so the limit below
    // catches views within about 0.001 radians of it.
    Vector3f tangent = Cross(forward, up);
    // Looking straight up or down: the camera's x axis, as it is.
    if (SqrMagnitude(tangent) <= 1e-6f)
        tangent = right;
    else
        tangent = Normalize(tangent);
    // Normalized because the fallback tangent can have another length: (0, 0, 2) gives (2, 0, 0)
    // and then (1, 0, 0).
    const Vector3f normal = Normalize(Cross(up, tangent));
    // The result lies between -pi and pi; negative angles are moved up a full turn. Tangent (1, 0,
    // 0) gives -pi/2, which becomes 3 pi/2.
    float angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f)
        angle += 6.2831855f;
    builtins.vectors[kShaderVecBillboardTangent] = Vector4f(tangent.x, tangent.y, tangent.z, 0.0f);
    builtins.vectors[kShaderVecBillboardNormal] = Vector4f(normal.x, normal.y, normal.z, 0.0f);
    builtins.vectors[kShaderVecBillboardCameraParams] =
        Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle);
    builtins.changed = 1;
    return angle;
}

BillboardParamsScope::BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinParamValues& builtins)
    : m_Keywords(keywords), m_Builtins(builtins),
      m_SavedKeyword(GetBillboardFaceCameraPosKeyword() >= 0 && keywords.IsEnabled(GetBillboardFaceCameraPosKeyword())),
      m_SavedTangent(builtins.vectors[kShaderVecBillboardTangent]),
      m_SavedNormal(builtins.vectors[kShaderVecBillboardNormal]),
      m_SavedCameraParams(builtins.vectors[kShaderVecBillboardCameraParams])
{
}

BillboardParamsScope::~BillboardParamsScope()
{
    if (!m_Changed)
        return;
    SetKeyword(m_Keywords, m_SavedKeyword);
    m_Builtins.vectors[kShaderVecBillboardTangent] = m_SavedTangent;
    m_Builtins.vectors[kShaderVecBillboardNormal] = m_SavedNormal;
    m_Builtins.vectors[kShaderVecBillboardCameraParams] = m_SavedCameraParams;
    // Raised again, since the flag may have been cleared after Set and the vectors have now
    // changed once more.
    m_Builtins.changed = 1;
}

void BillboardParamsScope::Set(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition)
{
    // Repeated calls keep the snapshot from construction, so the destructor returns to the state
    // before the first one.
    SetBillboardCameraParams(m_Keywords, m_Builtins, faceCameraPosition, viewMatrix, cameraPosition);
    m_Changed = true;
}

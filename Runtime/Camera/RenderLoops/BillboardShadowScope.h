#pragma once
// The billboard values of the device ("vorun_BillboardNormal", "vorun_BillboardTangent",
// "vorun_BillboardCameraParams") and the keyword BILLBOARD_FACE_CAMERA_POS: set for a camera or a
// shadow pass; the scope restores what it found. Main thread.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

struct ShaderPassContext;

class BillboardShadowScope
{
  public:
    explicit BillboardShadowScope(ShaderPassContext& passContext);
    ~BillboardShadowScope();
    BillboardShadowScope(const BillboardShadowScope&) = delete;
    BillboardShadowScope& operator=(const BillboardShadowScope&) = delete;

    // Billboards turn to the viewer: the normal is the view's backward axis flattened onto the
    // horizontal plane, the tangent its horizontal perpendicular; the camera parameters hold the
    // position and the normal's angle about the vertical axis.
    static void Set(ShaderPassContext& passContext, bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                    const Vector3f& position);

  private:
    ShaderPassContext& m_PassContext;
    Vector4f m_Values[3];
    bool m_FaceCameraPosition;
};

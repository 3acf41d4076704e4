#pragma once
// The view vectors billboard shaders read ("vorun_BillboardTangent", "vorun_BillboardNormal",
// "vorun_BillboardCameraParams") and the keyword "BILLBOARD_FACE_CAMERA_POS" that makes them face
// the camera position instead of the camera plane. The camera set-up and the shadow pass write
// them on the main thread or the thread that fills the device's built-in values.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class ShaderKeywordSet;
struct BuiltinParamValues;

// Positions of the three vectors in the built-in vector table.
enum : int32_t
{
    kShaderVecBillboardNormal = 107,
    kShaderVecBillboardTangent = 108,
    kShaderVecBillboardCameraParams = 109,
};

// The keyword's index, taken at runtime start-up (-1 before).
int32_t GetBillboardFaceCameraPosKeyword();

// Sets or clears the keyword, writes the three vectors from the world-to-camera matrix and marks
// the built-in values changed; returns the camera's angle about the y axis in [0, 2 pi).
float SetBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinParamValues& builtins, bool faceCameraPosition,
                               const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

// Saves the keyword bit and the three vectors; when Set was called, the destructor writes them
// back (the shadow pass points billboards at the light for one shadow map this way).
class BillboardParamsScope
{
  public:
    BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinParamValues& builtins);
    ~BillboardParamsScope();
    BillboardParamsScope(const BillboardParamsScope&) = delete;
    BillboardParamsScope& operator=(const BillboardParamsScope&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

  private:
    ShaderKeywordSet& m_Keywords;
    BuiltinParamValues& m_Builtins;
    bool m_SavedKeyword;
    Vector4f m_SavedTangent;
    Vector4f m_SavedNormal;
    Vector4f m_SavedCameraParams;
    bool m_Changed = false;
};

#pragma once
// The tracked face's expression on screen: Demo.FaceExpressionMorpher drives the blend shapes of
// its skinned mesh ("face_" + the coefficient's name, weight 0..1 as 0..100, a missing shape
// skipped); Demo.FaceExpressionReadout shows the coefficients in a box and logs their names and
// values on every GUI pass while a face is there. No face event arrives in this build, so both
// stay idle. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::AR
{
struct FaceAnchorData;
}

namespace Managed::Demo
{
using BlendShapeWeights = System::Collections::Generic::Dictionary<TorvicString*, float>;

struct FaceExpressionMorpher : VorunEngine::MonoBehaviour
{
    VorunEngine::SkinnedMeshRenderer* skinnedMesh;
    BlendShapeWeights* blendShapes;

    void Start();
    void OnFaceAdded(VorunEngine::AR::FaceAnchorData* anchor);
    void OnFaceUpdated(VorunEngine::AR::FaceAnchorData* anchor);
    void Update();
};

struct FaceExpressionReadout : VorunEngine::MonoBehaviour
{
    bool facePresent;
    BlendShapeWeights* blendShapes;

    void Start();
    void OnFaceAdded(VorunEngine::AR::FaceAnchorData* anchor);
    void OnFaceUpdated(VorunEngine::AR::FaceAnchorData* anchor);
    void OnFaceRemoved(VorunEngine::AR::FaceAnchorData* anchor);
    void OnGUI();
    void Update() {}
};
} // namespace Managed::Demo

/*
 * Groups neighbouring enabled cameras with equal viewport, target texture and stereo flag into
 * stacks, in list order. Only the last stack is compared, so keys A, B, A give three stacks. A
 * stack's flags are set as soon as one of its cameras asks for them.
 */
#include "Runtime/Camera/CameraStack.h"

#include "Runtime/Camera/Camera.h"

namespace
{
constexpr int32_t kRenderingPathDeferredLighting = 2;
constexpr int32_t kRenderingPathDeferredShading = 3;

Camera* ResolveCamera(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    // An unknown ID and an object of another type both give null, which the caller skips.
    return object != nullptr && object->Is(Camera::GetClassType()) ? static_cast<Camera*>(object) : nullptr;
}
} // namespace

CameraStackKey CameraStackKey::Of(const Camera& camera)
{
    CameraStackKey key;
    key.viewport = camera.GetNormalizedViewportRect();
    key.targetTexture = camera.GetTargetTexture();
    key.stereo = camera.GetStereoEnabled();
    return key;
}

bool CameraStackKey::operator==(const CameraStackKey& other) const
{
    // Floats are compared exactly, so the slightest viewport difference starts a new stack.
    return stereo == other.stereo && viewport.x == other.viewport.x && viewport.y == other.viewport.y &&
           viewport.width == other.viewport.width && viewport.height == other.viewport.height &&
           targetTexture == other.targetTexture;
}

void BuildCameraStacks(const std::list<InstanceID>& cameras, dynamic_array<CameraStack>& stacks)
{
    stacks.clear();
    for (InstanceID id : cameras)
    {
        const Camera* camera = ResolveCamera(id);
        // Skipped cameras do not split a stack.
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        const CameraStackKey key = CameraStackKey::Of(*camera);
        if (stacks.empty() || !(stacks.back().key == key))
        {
            stacks.emplace_back();
            stacks.back().key = key;
        }
        CameraStack& stack = stacks.back();
        stack.cameras.push_back(id);
        stack.needsIntermediate |= camera->GetForceIntoRT();
        stack.hdr |= camera->GetHDR();
        stack.msaa |= camera->GetAllowMSAA();
        const int32_t path = camera->GetRenderingPath();
        stack.deferred |= path == kRenderingPathDeferredLighting || path == kRenderingPathDeferredShading;
    }
    // Runs last, since a later camera can still make its stack deferred.
    for (CameraStack& stack : stacks)
    {
        if (stack.deferred)
            stack.msaa = false;
    }
}

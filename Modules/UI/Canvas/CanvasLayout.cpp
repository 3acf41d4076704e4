/*
 * Sizes, scales and places the rectangle of a screen-space canvas that has no parent canvas.
 * UpdateCanvasRectTransform takes the pixel area from the camera or, without one, from the target
 * area, writes the rectangle, and then passes the call down to the nested canvases. For a camera
 * canvas it can hand over to PlaceInFrontOfCamera, which moves the canvas to its plane distance
 * along the camera's view and turns it the same way.
 */
#include "Modules/UI/Canvas/Canvas.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace UI
{
void Canvas::UpdateCanvasRectTransform(bool placeInFrontOfCamera)
{
    GameObject* gameObject = GetGameObjectPtr();
    RectTransform* rect = gameObject != nullptr ? gameObject->QueryComponent<RectTransform>() : nullptr;
    if (m_ParentCanvas == nullptr && (m_RenderMode == kScreenSpaceOverlay || m_RenderMode == kScreenSpaceCamera) &&
        rect != nullptr)
    {
        rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        Camera* camera = GetRenderMode() == kScreenSpaceCamera ? GetCamera() : nullptr;
        float width = 0.0f;
        float height = 0.0f;
        float scale = m_ScaleFactor;
        if (camera != nullptr)
        {
            const Rectf pixels = camera->GetScreenViewportRect();
            width = pixels.width;
            height = pixels.height;
            const float viewHeight = camera->GetOrthographic()
                                         ? 2.0f * camera->GetOrthographicSize()
                                         : 2.0f * m_PlaneDistance * std::tan(camera->GetFov() * kDeg2Rad * 0.5f);
            // The scale turns canvas units into world units so that the rectangle fills the view.
            // With an orthographic size of 5, 1000 pixels of height and a scale factor of 2 it is
            // 10 / 1000 * 2 = 0.02, and the 500 units of height set below cover 10 world units. A
            // zero or NaN height leaves the plain scale factor.
            if (height != 0.0f && !std::isnan(height))
                scale = viewHeight / height * m_ScaleFactor;
        }
        else
        {
            const Vector2f area = GetTargetArea();
            width = area.x;
            height = area.y;
        }
        const Vector2f size(width / m_ScaleFactor, height / m_ScaleFactor);
        if (size.x != rect->GetSizeDelta().x || size.y != rect->GetSizeDelta().y)
            rect->SetSizeDelta(size);
        const Vector3f uniform(scale, scale, scale);
        if (camera != nullptr)
        {
            const Vector3f current = rect->GetLocalScale();
            if (current.x != uniform.x || current.y != uniform.y || current.z != uniform.z)
                rect->SetLocalScale(uniform);
            if (placeInFrontOfCamera)
                PlaceInFrontOfCamera();
        }
        else
        {
            // The pivot is in the middle, so the position is the centre of the area: 1920 by 1080
            // gives (960, 540).
            const Vector3f centre(width * 0.5f, height * 0.5f, 0.0f);
            Transform* parent = rect->GetParent();
            const Vector3f local = parent != nullptr ? parent->InverseTransformPoint(centre) : centre;
            const Vector2f anchored = rect->GetAnchoredPosition();
            const float dx = local.x - anchored.x;
            const float dy = local.y - anchored.y;
            if (dx * dx + dy * dy > 1e-8f)
                rect->SetAnchoredPosition(Vector2f(local.x, local.y));
            if (parent == nullptr)
            {
                rect->SetLocalTRS(centre, Quaternionf::identity, uniform);
            }
            else
            {
                rect->SetPositionAndRotation(centre, Quaternionf::identity);
                // The scale is wanted in world terms, so the parent's is divided out: 2 under a
                // parent of scale 4 becomes 0.5.
                const Vector3f parentScale = parent->GetWorldScaleLossy();
                rect->SetLocalScale(Vector3f(scale / parentScale.x, scale / parentScale.y, scale / parentScale.z));
            }
        }
        rect->QueueChanges();
    }
    // A canvas with a parent canvas skips the block above and just passes the call on.
    for (Canvas* nested : m_NestedCanvases)
        nested->UpdateCanvasRectTransform(true);
}

void Canvas::PlaceInFrontOfCamera()
{
    Camera* camera = GetCamera();
    Transform* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceCamera || camera == nullptr || own == nullptr)
        return;
    Transform& cameraTransform = *camera->GetGameObject().QueryTransform();
    // With the camera below this canvas, a move would carry the camera along and the target would
    // shift again.
    if (cameraTransform.IsChildOf(*own))
        return;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform.GetPositionAndRotation(cameraPosition, cameraRotation);
    // A camera at (0, 0, -10) without rotation and a plane distance of 100 give (0, 0, 90).
    const Vector3f target = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    bool changed = false;
    const Vector3f offset = own->GetPosition() - target;
    // This is a squared distance, so offsets up to 0.00001 units are ignored.
    if (Dot(offset, offset) > 1e-10f)
    {
        own->SetPosition(target);
        changed = true;
    }
    const Quaternionf rotation = own->GetRotation();
    if (rotation.x != cameraRotation.x || rotation.y != cameraRotation.y || rotation.z != cameraRotation.z ||
        rotation.w != cameraRotation.w)
    {
        own->SetRotation(cameraRotation);
        changed = true;
    }
    own->QueueChanges();
    // The rectangle takes the new place as its anchored position.
    if (changed)
        if (RectTransform* rect = GetGameObject().QueryComponent<RectTransform>())
            rect->SyncFromLocalPosition(true);
}
} // namespace UI

/*
 * Draws and hit-tests the GUI elements held in the shared registry. Both paths first apply the
 * queued registry changes, then resolve the instance ids to objects and filter them by layer.
 * Render sorts by local z and draws upwards, while HitTest keeps the largest z, so the element
 * drawn on top is also the one hit. The registry exists between the class's start-up and clean-up
 * callbacks, and both methods do nothing without it.
 */
#include "Runtime/Camera/GUILayer.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

// The cast gives null when the id's object is not a GUI element; both callers skip such ids.
GUIElement* ResolveElement(int32_t instanceID) { return dynamic_cast<GUIElement*>(LookUpRegistered(instanceID)); }

float LocalZ(const GUIElement& element)
{
    Transform* transform = element.GetGameObject().QueryTransform();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool IsOnLayer(const GUIElement& element, uint32_t mask)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr && (mask & gameObject->GetLayerMask()) != 0;
}
} // namespace

void GUILayer::Render(uint32_t cullingMask, ShaderPassContext& context, float x, float y, float width, float height)
{
    GUIElementRegistry* registry = GUIElementRegistry::Get();
    if (registry == nullptr)
        return;
    // Has to precede the emptiness check, or elements that are still only queued would be missed
    // in this frame.
    registry->ApplyPending();
    if (registry->GetElements().empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(registry->GetElements().size());
    for (int32_t id : registry->GetElements())
    {
        if (GUIElement* element = ResolveElement(id))
            elements.push_back(element);
    }
    // The sort is not stable, so elements of equal z have no guaranteed drawing order.
    std::sort(elements.begin(), elements.end(),
              [](const GUIElement* a, const GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    const float cameraRect[4] = {x, y, width, height};
    for (GUIElement* element : elements)
    {
        if (IsOnLayer(*element, cullingMask))
            element->Render(cameraRect, context);
    }
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPosition)
{
    GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    GUIElementRegistry* registry = GUIElementRegistry::Get();
    if (camera == nullptr || registry == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, 0.0f));
    // Half-open, so a point at exactly 1 is outside. The negated form also rejects NaN
    // coordinates, for which every comparison is false.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    // The screen manager's size, through the query the camera's start-up installs.
    int32_t screenWidth = 0;
    // Both sizes stay 0 when no query is installed.
    int32_t screenHeight = 0;
    if (CameraScreenSizeQuery query = GetCameraScreenSizeQuery())
        query(screenWidth, screenHeight);
    const float px = viewport.x * float(screenWidth);
    const float py = viewport.y * float(screenHeight);
    const Rectf cameraRect = camera->GetScreenViewportRect();
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;
    registry->ApplyPending();
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (int32_t id : registry->GetElements())
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || !IsOnLayer(*element, mask))
            continue;
        const Rectf rect = element->GetScreenRect(cameraRect);
        // The right and bottom limits are exclusive: x 50 with width 100 covers 50 up to but not
        // including 150.
        if (!(rect.x <= px && px < rect.x + rect.width && rect.y <= py && py < rect.y + rect.height))
            continue;
        const float z = LocalZ(*element);
        // The null test lets a first element with negative z win over the initial 0. The strict
        // comparison keeps the earlier element on a tie, which is the lower id because the set is
        // ascending.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void GUILayer::InitializeClass() { GUIElementRegistry::Create(); }
void GUILayer::CleanupClass() { GUIElementRegistry::Destroy(); }

IMPLEMENT_OBJECT_CLASS_FULL(GUILayer, Behaviour, "GUILayer", "", "Core", GUILayer::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass}))

void RegisterGUILayerClass(TypeRegistry& registry) { REGISTER_CLASS(GUILayer); }

/*
 * Forwards the enabling and disabling of the component to the flare manager, with the camera on
 * the same game object as the key. The camera is looked up anew on each call, and without a game
 * object or a camera both calls do nothing.
 */
#include "Runtime/Camera/FlareLayer.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"

namespace
{
Camera* CameraOf(const FlareLayer& layer)
{
    const GameObject* gameObject = layer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}
} // namespace

void FlareLayer::AddToManager()
{
    if (Camera* camera = CameraOf(*this))
        FlareManager::Get().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    if (Camera* camera = CameraOf(*this))
        FlareManager::Get().RemoveCamera(*camera);
}

IMPLEMENT_OBJECT_CLASS_FULL(FlareLayer, Behaviour, "FlareLayer", "", "Core", FlareLayer::kClassID, kClassFlagsNone,
                            TypeCallbacks{})

void RegisterFlareLayerClass(TypeRegistry& registry) { REGISTER_CLASS(FlareLayer); }

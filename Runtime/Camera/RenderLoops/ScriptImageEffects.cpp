/*
 * Connects script behaviours with the image filters of the camera on their game object. The
 * installed sink leads from a behaviour to its camera when an effect is added or removed; the
 * restore hook goes the other way, from a camera to the behaviours beside it. Both need
 * InstallScriptImageEffectHooks to have run first.
 */
#include "Runtime/Camera/RenderLoops/ScriptImageEffects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptImageEffectHooks.h"

namespace
{
// The cast relies on ScriptFilter, which pairs this callback with a MonoBehaviour as the
// component.
void RenderScriptImage(Object* component, RenderTexture* source, RenderTexture* destination)
{
    static_cast<MonoBehaviour*>(component)->RenderImageCallback(source, destination);
}

// Null without a game object or without a camera on it; adding and removing then do nothing.
Camera* CameraOf(const MonoBehaviour& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

ImageFilter ScriptFilter(MonoBehaviour& behaviour, int32_t kind, bool transformsToLDR)
{
    ImageFilter filter;
    filter.component = &behaviour;
    filter.renderCallback = &RenderScriptImage;
    filter.transformsToLDR = transformsToLDR;
    filter.kind = kind;
    return filter;
}

void AddScriptImageEffect(MonoBehaviour& behaviour, int32_t kind, bool transformsToLDR)
{
    if (Camera* camera = CameraOf(behaviour))
        camera->AddImageFilter(ScriptFilter(behaviour, kind, transformsToLDR));
}

void RemoveScriptImageEffect(MonoBehaviour& behaviour)
{
    // Removal matches the component and callback only.
    if (Camera* camera = CameraOf(behaviour))
        camera->RemoveImageFilter(ScriptFilter(behaviour, ImageFilter::kNormal, false));
}

void RestoreScriptImageEffects(Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject->GetComponentAtIndex(i);
        if (!component.Is(MonoBehaviour::GetClassType()))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        // Disabled or unregistered behaviours are passed over, so a camera added later doesn't
        // start running their effects.
        if (behaviour.GetEnabled() && behaviour.IsManagerRegistered())
            behaviour.AddImageEffect();
    }
}
} // namespace

void InstallScriptImageEffectHooks()
{
    ImageEffectSink sink;
    sink.add = &AddScriptImageEffect;
    sink.remove = &RemoveScriptImageEffect;
    SetImageEffectSink(sink);
    Camera::SetImageFilterRestore(&RestoreScriptImageEffects);
    RenderLoopHolder::InstallAsCameraMaker();
}

#pragma once
// What the colour picker's components share: a listener of a typed event bound to an instance
// method, added or removed as their enable and disable hooks do; a transform as a rectangle
// transform; the destruction of a raw image's generated texture.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIRawImage.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"

namespace Managed::Demo
{
template <auto Method, class Event, class Target> void Subscribe(Event* event, Target* target)
{
    VorunEngine::AR::NotNull(event)->AddListener(VorunEngine::AR::HandlerOn<typename Event::Callback, Method>(target));
}

template <auto Method, class Event, class Target> void Unsubscribe(Event* event, Target* target)
{
    VorunEngine::AR::NotNull(event)->RemoveListener(
        VorunEngine::AR::HandlerOn<typename Event::Callback, Method>(target));
}
// Null when the transform is none or not a rectangle transform.
inline VorunEngine::RectTransform* AsRectTransform(VorunEngine::Transform* transform)
{
    return transform != nullptr &&
                   torvic_class_has_parent(transform->klass, TorvicClassOf<VorunEngine::RectTransform>())
               ? reinterpret_cast<VorunEngine::RectTransform*>(transform)
               : nullptr;
}

// Destroys the image's texture at once, when it has one.
inline void DestroyShownTexture(VorunEngine::UI::RawImage* image)
{
    if (VorunEngine::Object::op_Implicit(VorunEngine::AR::NotNull(image)->get_texture()))
        VorunEngine::Object::DestroyImmediate(image->get_texture());
}
} // namespace Managed::Demo

#pragma once
// The small steps every control builder of every assembly takes: fixed names, rectangles by
// anchors and edge offsets, graphics with their canvas renderer, images with a sprite, sliced or
// tinted. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/UI/UIDropdownListParts.h"
#include "Managed/UI/UIImage.h"

namespace Managed::VorunEngine::UI::ControlParts
{
TorvicString* Named(const char* text);
RectTransform* RectOf(GameObject* object);
void SetAnchors(RectTransform* rect, Vector2 min, Vector2 max);
// The rectangle's edges from its anchors: lower-left and upper-right, as the offset setters do.
void SetOffsets(RectTransform* rect, Vector2 lower, Vector2 upper);
// Anchors (0, 0) to (1, 1) and no size of its own.
void Stretch(RectTransform* rect);

// Adding a script does not add the components it depends on: a graphic's renderer comes first.
template <class T> T* AddGraphic(GameObject* object)
{
    DropdownListParts::GetOrAdd<CanvasRenderer>(object);
    return object->AddComponent<T>();
}
Image* AddImage(GameObject* object, Sprite* sprite, bool sliced);
Image* AddTintedImage(GameObject* object, Sprite* sprite, Color tint, bool sliced = true);
} // namespace Managed::VorunEngine::UI::ControlParts

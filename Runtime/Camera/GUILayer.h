#pragma once
// The camera component that, after its camera has rendered, draws the registered GUI elements
// the camera sees, nearest last, and answers hit tests at a screen position. It has no data of its
// own and no manager; its class start-up and clean-up make and free the element registry. Main
// thread.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class GUIElement;
struct ShaderPassContext;
class TypeRegistry;

class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer)
  public:
    static constexpr PersistentTypeID kClassID = 92;

    GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Every registered element on a layer of the mask, in ascending local z.
    void Render(uint32_t cullingMask, ShaderPassContext& context, float x, float y, float width, float height);
    // The element under the screen point (x and y only) with the largest local z; null outside
    // the camera's viewport. Elements on layer 2 are never hit.
    GUIElement* HitTest(const Vector3f& screenPosition);

    static void InitializeClass();
    static void CleanupClass();
};

void RegisterGUILayerClass(TypeRegistry& registry);

#pragma once
// The component that makes its game object's camera draw lens flares: while enabled and active it
// registers the camera with the flare manager. It has no data of its own (it is stored as a
// behaviour). Main thread.
#include "Runtime/BaseClasses/Behaviour.h"

class TypeRegistry;

class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer)
  public:
    static constexpr PersistentTypeID kClassID = 124;

    FlareLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // The game object's camera (none without one) joins or leaves the flare manager.
    void AddToManager() override;
    void RemoveFromManager() override;
};

void RegisterFlareLayerClass(TypeRegistry& registry);

#pragma once
// Names the mesh of a game object. The game object's mesh renderer draws it: the filter copies
// its mesh id into the renderer when it is loaded, when a component is added, when the mesh is
// set and when the filter goes, and tells the game object "OnMeshFilterChanged". Main thread.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

class MeshFilter : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter)
  public:
    static constexpr PersistentTypeID kClassID = 33;

    MeshFilter(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    ~MeshFilter() override = default;
    DECLARE_TRANSFER_FIELDS();

    void OnCreatedOrLoaded(int32_t mode) override;
    void OnBeforeDestroy() override;

    void SetSharedMesh(InstanceID mesh);
    InstanceID GetSharedMeshID() const { return m_Mesh; }
    void AssignMeshToRenderer();

    static void InitializeClass();

  private:
    template <typename Transfer> friend void TransferMeshFilterLayout(MeshFilter& filter, Transfer& transfer);

    InstanceID m_Mesh = kInstanceIDNone;
};

void RegisterMeshFilterClass(TypeRegistry& registry);

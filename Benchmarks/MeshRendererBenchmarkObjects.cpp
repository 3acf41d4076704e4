/*
 * Builds and destroys engine objects for renderer benchmarks through the registered class types,
 * so the object model must be initialized before anything is made. The mesh is created apart from
 * the renderers and linked only by instance ID, so several renderers can share one. Destroying a
 * game object here does not destroy that mesh, which stays with the caller.
 */
#include "Benchmarks/MeshRendererBenchmarkObjects.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

namespace
{
// The cast relies on Object::Produce creating exactly the type it is given.
template <typename T> T* Produce()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), 0, MemLabelId(kMemBaseObject), kCreateObjectDefault));
}
} // namespace

void InitializeMeshRendererBenchmarkObjectModel()
{
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterShaderClasses(registry);
            RegisterMaterialClasses(registry);
            RegisterMeshClass(registry);
            RegisterRendererClass(registry);
            RegisterMeshFilterClass(registry);
            RegisterMeshRendererClass(registry);
        });
}

Mesh& MakeBenchmarkTriangleMesh()
{
    Mesh* mesh = Produce<Mesh>();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 1)};
    mesh->SetVertices(positions, 3);
    return *mesh;
}

BenchmarkMeshRenderer MakeBenchmarkMeshRenderer(Mesh& mesh)
{
    GameObject* gameObject = Produce<GameObject>();
    gameObject->OnCreatedOrLoaded(0);
    auto* transform = static_cast<Transform*>(AddComponentUnchecked(*gameObject, Transform::GetClassType()));
    auto* filter = static_cast<MeshFilter*>(AddComponentUnchecked(*gameObject, MeshFilter::GetClassType()));
    filter->SetSharedMesh(mesh.GetInstanceID());
    auto* renderer = static_cast<MeshRenderer*>(AddComponentUnchecked(*gameObject, MeshRenderer::GetClassType()));
    // Activation comes after all three components are added and the filter names its mesh.
    gameObject->Activate();
    return {gameObject, transform, renderer};
}

void DestroyBenchmarkGameObject(GameObject& gameObject)
{
    // Removes from the end and reads the count afresh each time, so the transform, added first,
    // goes last.
    while (gameObject.GetComponentCount() > 0)
        DestroySingleObject(&gameObject.GetComponentAtIndex(gameObject.GetComponentCount() - 1));
    DestroySingleObject(&gameObject);
}

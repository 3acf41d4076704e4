#pragma once
// What the mesh renderer benchmarks build on: the object model with the mesh renderer classes, a
// one-triangle mesh, and mesh renderers on active game objects of their own (transform, filter
// naming the mesh, renderer). Main thread, inside the started runtime.
class GameObject;
class Mesh;
class MeshRenderer;
class Transform;

struct BenchmarkMeshRenderer
{
    GameObject* gameObject;
    Transform* transform;
    MeshRenderer* renderer;
};

void InitializeMeshRendererBenchmarkObjectModel();
Mesh& MakeBenchmarkTriangleMesh();
BenchmarkMeshRenderer MakeBenchmarkMeshRenderer(Mesh& mesh);
// The game object and its components.
void DestroyBenchmarkGameObject(GameObject& gameObject);

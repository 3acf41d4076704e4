#pragma once
// What a graphic asks of the other components on its game object: a material to render with
// instead, and reworked geometry. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
struct VertexHelper;

struct IRenderMaterialFilter : System::Object
{
    Material* ModifyRenderMaterial(Material* baseMaterial);
};

struct IMeshModifier : System::Object
{
    // The older form over a whole mesh.
    void ModifyMesh(Mesh* mesh);
    void ModifyMesh(VertexHelper* verts);
};

// The older modifier over vertex lists, kept as a name that refuses use.
struct IVertexModifier : System::Object
{
    void ModifyVertices(System::Collections::Generic::List<UIVertex>* verts);
};
} // namespace Managed::VorunEngine::UI

#include "Managed/UI/UIPositionAsUV1.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/UI/UIAssembly.h"

namespace Managed::VorunEngine::UI
{
void PositionAsUV1::ModifyMesh(VertexHelper* vh)
{
    UIVertex vertex{};
    for (int32_t i = 0; i < vh->get_vertexCount(); ++i)
    {
        vh->ReadVertex(vertex, i);
        vertex.uv1 = {vertex.position.x, vertex.position.y};
        vh->WriteVertex(vertex, i);
    }
}

TORVIC_CLASS(kUIAssembly, PositionAsUV1, BaseMeshEffect, "VorunEngine.UI", "PositionAsUV1", kUIClass)
{
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("UI/Effects/Position As UV1", 26), 16); });
    Constructor<&PositionAsUV1::Construct>();
    Virtual<&PositionAsUV1::ModifyMesh>("ModifyMesh");
}
} // namespace Managed::VorunEngine::UI

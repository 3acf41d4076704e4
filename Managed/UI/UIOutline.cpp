#include "Managed/UI/UIOutline.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIPooledLists.h"

namespace Managed::VorunEngine::UI
{
void Outline::ModifyMesh(VertexHelper* vh)
{
    if (!TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        return;
    System::Collections::Generic::List<UIVertex>* list = PooledLists<UIVertex>::Get();
    vh->ReadTriangleList(list);
    const int32_t n = list->get_Count();
    const Color32 color = Color32::op_Implicit(m_ShadowColor);
    const float x = m_ShadowOffset.x;
    const float y = m_ShadowOffset.y;
    // Each pass turns the block of originals the previous one appended into copies.
    AppendShadowCopies(list, color, 0, n, x, y);
    AppendShadowCopies(list, color, n, 2 * n, x, -y);
    AppendShadowCopies(list, color, 2 * n, 3 * n, -x, y);
    AppendShadowCopies(list, color, 3 * n, 4 * n, -x, -y);
    vh->Clear();
    vh->LoadTriangleList(list);
    PooledLists<UIVertex>::Release(list);
}

TORVIC_CLASS(kUIAssembly, Outline, Shadow, "VorunEngine.UI", "Outline", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Effects/Outline", 18), 15); });
    Constructor<&Outline::Construct>();
    Virtual<&Outline::ModifyMesh>("ModifyMesh");
}
} // namespace Managed::VorunEngine::UI

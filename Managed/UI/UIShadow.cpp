/*
 * Doubles a graphic's triangle list so that a tinted, shifted copy is drawn before the original.
 * The setters store a value and mark the geometry dirty, which leaves the vertex work to
 * ModifyMesh. That method borrows a pooled list, fills it from the helper, has AppendShadowCopies
 * extend it, and loads the result back.
 */
#include "Managed/UI/UIShadow.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIPooledLists.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>

namespace Managed::VorunEngine::UI
{
void Shadow::Construct()
{
    // Defaults go in before the base constructor runs, the order C# gives to field initialisers.
    m_ShadowColor = {0.0f, 0.0f, 0.0f, 0.5f};
    m_ShadowOffset = {1.0f, -1.0f};
    m_ScaleByGraphicAlpha = true;
    BaseMeshEffect::Construct();
}

void Shadow::set_shadowColor(Color value)
{
    m_ShadowColor = value;
    MarkGraphicGeometryDirty();
}

void Shadow::set_shadowOffset(Vector2 value)
{
    // Clamping comes before the comparison, so setting 900 while 600 is stored counts as no change
    // and leaves the mesh alone.
    value.x = std::clamp(value.x, -kMaxOffset, kMaxOffset);
    value.y = std::clamp(value.y, -kMaxOffset, kMaxOffset);
    if (Vector2::op_Equality(m_ShadowOffset, value))
        return;
    m_ShadowOffset = value;
    MarkGraphicGeometryDirty();
}

void Shadow::set_scaleByGraphicAlpha(bool value)
{
    m_ScaleByGraphicAlpha = value;
    MarkGraphicGeometryDirty();
}

void Shadow::AppendShadowCopies(System::Collections::Generic::List<UIVertex>* vertices, Color32 color, int32_t start,
                                int32_t end, float dx, float dy)
{
    if (vertices == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex v = vertices->get_Item(i);
        // The untouched vertex is appended first, then the local copy is altered and written back
        // to slot i. With three vertices and the range 0 to 3, originals land in slots 3 to 5 and
        // shadows in 0 to 2.
        vertices->Add(v);
        int32_t alpha = color.a;
        // The product needs 32 bits, since 255 * 255 overflows a byte. Colour alpha 128 over
        // vertex alpha 128 gives 16384 / 255, truncated to 64.
        if (m_ScaleByGraphicAlpha)
            alpha = alpha * v.color.a / 255;
        v.position.x += dx;
        v.position.y += dy;
        v.color = {color.r, color.g, color.b, static_cast<uint8_t>(alpha)};
        vertices->set_Item(i, v);
    }
}

void Shadow::ModifyMesh(VertexHelper* vh)
{
    if (!TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        return;
    System::Collections::Generic::List<UIVertex>* list = PooledLists<UIVertex>::Get();
    vh->ReadTriangleList(list);
    // The count is read once, before the list grows, so the appended originals are not shadowed
    // again.
    AppendShadowCopies(list, Color32::op_Implicit(m_ShadowColor), 0, list->get_Count(), m_ShadowOffset.x,
                       m_ShadowOffset.y);
    // The list already holds the originals, so it replaces the helper's content: 6 vertices in, 12
    // out.
    vh->Clear();
    vh->LoadTriangleList(list);
    PooledLists<UIVertex>::Release(list);
}

TORVIC_CLASS(kUIAssembly, Shadow, BaseMeshEffect, "VorunEngine.UI", "Shadow", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Effects/Shadow", 17), 14); });
    Field("m_ShadowColor", &Shadow::m_ShadowColor, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ShadowOffset", &Shadow::m_ShadowOffset, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_ScaleByGraphicAlpha", &Shadow::m_ScaleByGraphicAlpha, kTorvicFieldPrivate).Attribute<SerializeField>();
    Constructor<&Shadow::Construct>();
    Method<&Shadow::get_shadowColor>("get_shadowColor");
    Method<&Shadow::set_shadowColor>("set_shadowColor");
    Method<&Shadow::get_shadowOffset>("get_shadowOffset");
    Method<&Shadow::set_shadowOffset>("set_shadowOffset");
    Method<&Shadow::get_scaleByGraphicAlpha>("get_scaleByGraphicAlpha");
    Method<&Shadow::set_scaleByGraphicAlpha>("set_scaleByGraphicAlpha");
    Method<&Shadow::AppendShadowCopies>("AppendShadowCopies", kTorvicMethodFamily);
    Method<&Shadow::AppendShadow>("AppendShadow", kTorvicMethodFamily);
    Virtual<&Shadow::ModifyMesh>("ModifyMesh");
}
} // namespace Managed::VorunEngine::UI

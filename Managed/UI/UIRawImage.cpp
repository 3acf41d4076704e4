#include "Managed/UI/UIRawImage.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
void RawImage::Construct()
{
    m_UvRegion = {0.0f, 0.0f, 1.0f, 1.0f};
    MaskAwareGraphic::Construct();
    m_PopulatesMeshDirectly = false;
}

void RawImage::set_texture(Texture* value)
{
    if (VorunEngine::Object::op_Equality(m_Texture, value))
        return;
    m_Texture = value;
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
}

void RawImage::set_uvRegion(Rect value)
{
    if (m_UvRegion.x == value.x && m_UvRegion.y == value.y && m_UvRegion.width == value.width &&
        m_UvRegion.height == value.height)
        return;
    m_UvRegion = value;
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
}

Texture* RawImage::get_mainTexture()
{
    if (!VorunEngine::Object::op_Equality(m_Texture, nullptr))
        return m_Texture;
    Material* material = TorvicCallVirtual<&Graphic::get_material>(this);
    if (!VorunEngine::Object::op_Equality(material, nullptr))
        if (Texture* texture = material->get_mainTexture(); !VorunEngine::Object::op_Equality(texture, nullptr))
            return texture;
    return s_SharedWhiteTexture;
}

void RawImage::SizeToContent()
{
    Texture* texture = TorvicCallVirtual<&Graphic::get_mainTexture>(this);
    if (VorunEngine::Object::op_Equality(texture, nullptr))
        return;
    const int32_t w = Mathf::RoundToInt(static_cast<float>(texture->get_width()) * m_UvRegion.width);
    const int32_t h = Mathf::RoundToInt(static_cast<float>(texture->get_height()) * m_UvRegion.height);
    RectTransform* rect = get_rectTransform();
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta({static_cast<float>(w), static_cast<float>(h)});
}

void RawImage::OnPopulateMesh(VertexHelper* vh)
{
    Texture* texture = TorvicCallVirtual<&Graphic::get_mainTexture>(this);
    vh->Clear();
    if (VorunEngine::Object::op_Equality(texture, nullptr))
        return;
    const Rect r = PixelAdjustedRect();
    const float x0 = r.x;
    const float y0 = r.y;
    const float x1 = r.x + r.width;
    const float y1 = r.y + r.height;
    Vector2 texel{};
    texture->get_texelSize_Injected(texel);
    const float sx = texel.x * static_cast<float>(texture->get_width());
    const float sy = texel.y * static_cast<float>(texture->get_height());
    const float xMin = m_UvRegion.x;
    const float xMax = m_UvRegion.x + m_UvRegion.width;
    const float yMin = m_UvRegion.y;
    const float yMax = m_UvRegion.y + m_UvRegion.height;
    const Color32 color = Color32::op_Implicit(TorvicCallVirtual<&Graphic::get_color>(this));
    vh->AppendVertex(Vector3{x0, y0, 0.0f}, color, Vector2{xMin * sx, yMin * sy});
    vh->AppendVertex(Vector3{x0, y1, 0.0f}, color, Vector2{xMin * sx, yMax * sy});
    vh->AppendVertex(Vector3{x1, y1, 0.0f}, color, Vector2{xMax * sx, yMax * sy});
    vh->AppendVertex(Vector3{x1, y0, 0.0f}, color, Vector2{xMax * sx, yMin * sy});
    vh->AppendTriangle(0, 1, 2);
    vh->AppendTriangle(2, 3, 0);
}

namespace
{
using RawImagePopulateVertices = void (RawImage::*)(VertexHelper*);
} // namespace

TORVIC_CLASS(kUIAssembly, RawImage, MaskAwareGraphic, "VorunEngine.UI", "RawImage", kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(torvic_string_new_utf8("UI/Raw Image", 12), 12); });
    Field("m_Texture", &RawImage::m_Texture, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(torvic_string_new_utf8("m_Tex", 5)); });
    Field("m_UvRegion", &RawImage::m_UvRegion, kTorvicFieldPrivate).Attribute<SerializeField>();
    Constructor<&RawImage::Construct>();
    Method<&RawImage::get_texture>("get_texture");
    Method<&RawImage::set_texture>("set_texture");
    Method<&RawImage::get_uvRegion>("get_uvRegion");
    Method<&RawImage::set_uvRegion>("set_uvRegion");
    Virtual<&RawImage::get_mainTexture>("get_mainTexture");
    Virtual<&RawImage::SizeToContent>("SizeToContent");
    Virtual<static_cast<RawImagePopulateVertices>(&RawImage::OnPopulateMesh)>("OnPopulateMesh", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI

/*
 * A component that shows a string through the MeshRenderer on its own GameObject. Each setter
 * stores a changed value and calls RebuildMesh, which fetches the laid-out text from the shared
 * cache and copies it, scaled and placed, into a mesh the component owns. AttachMeshToRenderer
 * hands that mesh to the renderer and supplies the font's material where none is set; it runs when
 * the component is loaded and again when a component is added. RegenerateAllTextMeshes throws the
 * cache away and rebuilds every text.
 */
#include "Modules/TextRendering/Text/TextMesh.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FontFaces.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstring>
#include <vector>

namespace TextRenderingPrivate
{
namespace
{
constexpr int32_t kTextMeshHideFlags = 61;
constexpr int32_t kTextMeshFramesToKeep = 5;
constexpr int32_t kColorVersion = 2;

// "ColorRGBA" of version 2: the four bytes as one "rgba" word.
struct StoredColor
{
    // A reference, so that reading writes straight into the component's colour through the
    // temporary wrapper.
    ColorRGBA32& colour;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kColorVersion);
        uint32_t rgba = 0;
        // Copies the bytes as they lie in memory, so red is the word's lowest byte only on a
        // little-endian machine, given that it comes first.
        std::memcpy(&rgba, &colour, sizeof(rgba));
        transfer.Transfer("rgba", rgba);
        if constexpr (TransferFunction::IsReading())
            std::memcpy(&colour, &rgba, sizeof(rgba));
    }
};

// Covers a MeshRenderer that is added after the text: it gets the mesh without waiting for the
// next rebuild.
void OnDidAddComponent(Object* receiver, int32_t, MessageData&)
{
    static_cast<TextMesh*>(receiver)->AttachMeshToRenderer();
}
} // namespace

// The names and the order of these calls are the stored layout, for reading and writing alike. A
// field that is moved or added changes the format and concerns kVersion.
template <typename TransferFunction> void TransferTextMeshLayout(TextMesh& mesh, TransferFunction& transfer)
{
    transfer.SetVersion(TextMesh::kVersion);
    transfer.Transfer("m_Text", mesh.m_Text);
    // Text has any length, so padding is needed before the next field; the same goes for the
    // single bool further down.
    transfer.Align();
    transfer.Transfer("m_OffsetZ", mesh.m_OffsetZ);
    transfer.Transfer("m_CharacterSize", mesh.m_CharacterSize);
    transfer.Transfer("m_LineSpacing", mesh.m_LineSpacing);
    transfer.Transfer("m_Anchor", mesh.m_Anchor);
    transfer.Transfer("m_Alignment", mesh.m_Alignment);
    transfer.Transfer("m_TabSize", mesh.m_TabSize);
    transfer.Transfer("m_FontSize", mesh.m_FontSize);
    transfer.Transfer("m_FontStyle", mesh.m_FontStyle, 0x800000);
    transfer.Transfer("m_RichText", mesh.m_RichText);
    transfer.Align();
    transfer.TransferObjectReference("m_Font", "PPtr<Font>", mesh.m_Font);
    StoredColor colour{mesh.m_Color};
    transfer.Transfer("m_Color", colour);
}
} // namespace TextRenderingPrivate

IMPLEMENT_OBJECT_CLASS_FULL(TextRenderingPrivate::TextMesh, Vorun::Component, "TextMesh", "TextRenderingPrivate",
                            "TextRendering", TextRenderingPrivate::TextMesh::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&TextRenderingPrivate::TextMesh::InitializeClass, nullptr, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(TextRenderingPrivate::TextMesh, Vorun::Component,
                          TextRenderingPrivate::TransferTextMeshLayout)

void RegisterTextMeshClass(TypeRegistry& registry) { REGISTER_CLASS(TextRenderingPrivate::TextMesh); }

namespace TextRenderingPrivate
{
TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode), m_Text(label) {}

void TextMesh::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidAddComponent, &OnDidAddComponent,
                                           Vorun::Component::GetClassType());
}

void TextMesh::Reset()
{
    Vorun::Component::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

// The component owns m_Mesh. Clearing the pointer keeps a second call from destroying it twice.
void TextMesh::CleanupOnMainThread()
{
    if (m_Mesh != nullptr)
    {
        DestroySingleObject(m_Mesh);
        m_Mesh = nullptr;
    }
    Vorun::Component::CleanupOnMainThread();
}

void TextMesh::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    if (GetGameObjectPtr() != nullptr && IsActive())
    {
        // Attaching comes first because RebuildMesh returns early without a font; the renderer
        // then still has the component's mesh.
        AttachMeshToRenderer();
        RebuildMesh();
    }
}

// The mesh is made once and then refilled, so its instance id, which the renderer holds, stays the
// same across rebuilds.
Mesh& TextMesh::GetOrCreateMesh()
{
    if (m_Mesh == nullptr)
    {
        Object* object =
            Object::Produce(Mesh::GetClassType(), Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Mesh = static_cast<Mesh*>(object);
        m_Mesh->Reset();
        m_Mesh->OnCreatedOrLoaded(4);
        m_Mesh->SetHideFlags(kTextMeshHideFlags);
    }
    return *m_Mesh;
}

// Tries the component's own font, then the remembered default, and only then asks GetDefaultFont.
// Null if none of them yields a font. The type is checked each time because an id may resolve to
// some other kind of object.
TextRendering::Font* TextMesh::GetFontOrDefault() const
{
    Object* object = ResolvePPtr(m_Font);
    if (object != nullptr && object->Is(TextRendering::Font::GetClassType()))
        return static_cast<TextRendering::Font*>(object);
    // Kept by id: the default font may be unloaded.
    static InstanceID s_Default = kInstanceIDNone;
    Object* cached = ResolvePPtr(s_Default);
    if (cached != nullptr && cached->Is(TextRendering::Font::GetClassType()))
        return static_cast<TextRendering::Font*>(cached);
    TextRendering::Font* font = TextRendering::GetDefaultFont();
    s_Default = font != nullptr ? font->GetInstanceID() : kInstanceIDNone;
    return font;
}

void TextMesh::AttachMeshToRenderer()
{
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return;
    MeshRenderer* renderer = GetGameObject().QueryComponent<MeshRenderer>();
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(GetOrCreateMesh().GetInstanceID());
    // Only an existing first slot is filled, and only if it holds no material: one that was
    // assigned stays, and a renderer without slots gets none.
    if (renderer->GetMaterialCount() > 0)
    {
        Object* material = ResolvePPtr(renderer->GetMaterial(0));
        TextRendering::Font* font = GetFontOrDefault();
        if ((material == nullptr || !material->Is(Material::GetClassType())) && font != nullptr)
            renderer->StoreMaterial(font->GetDefaultMaterial(), 0);
    }
}

// Without a font or a cached mesh it returns early and the mesh keeps its former content.
void TextMesh::RebuildMesh()
{
    Mesh& mesh = GetOrCreateMesh();
    TextRendering::Font* font = GetFontOrDefault();
    if (font == nullptr)
        return;
    // UTF-16 never needs more units than UTF-8 needs bytes: a four-byte character becomes two
    // units. The extra element keeps the buffer from being empty for an empty string.
    std::vector<char16_t> text(m_Text.size() + 1);
    size_t units = 0;
    // A failed conversion counts as empty text, so nothing half converted is shown.
    if (!UTF8ToUTF16(m_Text.c_str(), m_Text.size(), text.data(), &units))
        units = 0;
    // Wrap width, render scale and pixel rounding keep their defaults, so the text is laid out
    // unrounded and scaled only by the matrix below.
    TextRendering::CachedTextRequest request;
    request.font = font;
    request.anchor = m_Anchor;
    request.alignment = m_Alignment;
    request.richText = m_RichText;
    request.colour = m_Color;
    request.tabSize = m_TabSize;
    request.lineSpacing = m_LineSpacing;
    request.fontSize = m_FontSize;
    request.style = m_FontStyle;
    request.framesToKeep = kTextMeshFramesToKeep;
    TextRendering::CachedTextMesh* entry = TextRendering::AcquireCachedText(text.data(), units, request);
    if (entry == nullptr || entry->mesh == nullptr)
        return;
    const float w = entry->textRect.width;
    const float h = entry->textRect.height;
    // The odd rectangle turns the anchor into a pivot at the origin. For a text of 18 by 22 and
    // anchor 4, x is -18 / 2 = -9 and y is (44 - 22) / 2 = 11: once y is flipped, the text reaches
    // from 11 down to -11.
    Vector2f o = entry->TextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // Alignment moves the origin of the lines, and this makes up for it: with anchor 4 and
    // alignment 1, x goes from -9 to 0.
    if (m_Alignment == 1)
        o.x += w / 2.0f;
    else if (m_Alignment == 2)
        o.x += w;
    const float s = font->GetCore().m_PixelScale * m_CharacterSize;
    Matrix4x4f matrix;
    // The offset is in text units and is scaled here by hand; m_OffsetZ is used as it is.
    matrix.SetTranslate(Vector3f(o.x * s, o.y * s, m_OffsetZ));
    // The generator's y points down, so the minus sign turns the text upright.
    matrix.Scale(Vector3f(s, -s, s));
    // A copy, because the entry is shared with other texts and may be purged while this component
    // lives on.
    mesh.CopyTransformed(*entry->mesh, matrix);
    AABB bounds;
    TransformAABB(entry->mesh->GetBounds(), matrix, bounds);
    mesh.SetBounds(bounds);
    // Unlike AttachMeshToRenderer this does not ask for an active object, so a setter also updates
    // an inactive one.
    if (GetGameObjectPtr() != nullptr)
        if (MeshRenderer* renderer = GetGameObject().QueryComponent<MeshRenderer>())
            renderer->SetSharedMesh(mesh.GetInstanceID());
}

void TextMesh::SetText(const EngineString& text)
{
    // Sizes are compared first, which keeps memcmp within both strings. Setting the same text
    // every frame then costs no rebuild.
    if (text.size() == m_Text.size() && std::memcmp(text.c_str(), m_Text.c_str(), text.size()) == 0)
        return;
    m_Text = text;
    RebuildMesh();
}

void TextMesh::SetFont(InstanceID font)
{
    if (font == m_Font)
        return;
    m_Font = font;
    RebuildMesh();
}

void TextMesh::SetFontSize(int32_t size)
{
    if (size == m_FontSize)
        return;
    m_FontSize = size;
    RebuildMesh();
}

void TextMesh::SetAnchor(int16_t anchor)
{
    if (anchor == m_Anchor)
        return;
    m_Anchor = anchor;
    RebuildMesh();
}

void TextMesh::SetColor(const ColorRGBA32& colour)
{
    if (std::memcmp(&colour, &m_Color, sizeof(ColorRGBA32)) == 0)
        return;
    m_Color = colour;
    RebuildMesh();
}

void RegenerateAllTextMeshes()
{
    // Must come before the rebuilds: otherwise they would find the old generations, as the
    // requests themselves have not changed.
    TextRendering::FlushCachedText();
    dynamic_array<Object*> meshes(kMemTempAlloc);
    Object::FindObjectsOfType(TextMesh::GetClassType(), meshes, false);
    for (Object* mesh : meshes)
        static_cast<TextMesh*>(mesh)->RebuildMesh();
}
} // namespace TextRenderingPrivate

/*
 * Starts and stops a process-wide world for the rich-text package, and makes the fonts, materials
 * and texts that run in it. The world must be up before a QuilloObjectMaker is used, and the maker
 * must be gone before the world stops. A typical run makes a Font, which brings its own atlas and
 * material, and hands it to CanvasText with a canvas node. Ownership is split: nodes, components
 * and textures belong to m_Objects, while assets, materials and text meshes are listed by id in
 * m_Made and shaders by pointer in m_Shaders. The destructor relies on that split for its order.
 */
#include "Managed/Quillo/QuilloManagedWorld.h"

#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_GlyphDescription.h"
#include "Managed/Quillo/QLR_KerningTable.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/ManagedAttributeManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"

#include <cstring>
#include <memory>

namespace Api = Managed::VorunEngine;

namespace
{
// Holds the recording device from start to stop; it is shared by all makers in the process.
std::unique_ptr<ScopedMainRecordingDevice> g_Device;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
} // namespace

bool StartQuilloManagedWorld(ExtraClassRegistration extraClasses)
{
    // Nothing of the package is set up when this fails, so the caller gets false with no device or
    // attribute manager made.
    if (!StartManagedUIWorld(extraClasses))
        return false;
    CreateManagedAttributeManager();
    g_Device = std::make_unique<ScopedMainRecordingDevice>(3);
    g_Device->Get().SetLogging(false);
    Managed::Quillo::QLR_ShaderProperties::InitPropertyIds();
    Managed::Quillo::QLR_MaterialManager::EnsureInitialized();
    return true;
}

void StopQuilloManagedWorld()
{
    // Undoes the start in reverse: the device, then the attribute manager, then the UI world
    // beneath them.
    g_Device.reset();
    DestroyManagedAttributeManager();
    StopManagedUIWorld();
}

// The texts are still alive in this body, because m_Objects is a member and is destroyed only
// after it. That is what allows their sub-mesh objects to be read through m_Texts.
QuilloObjectMaker::~QuilloObjectMaker()
{
    // The texts' resolution made them; no life cycle of the texts removes them here.
    for (Managed::Quillo::QLR_CanvasText* text : m_Texts)
        for (int32_t j = 0; text->subTextObjects != nullptr && j < TorvicArrayLength(text->subTextObjects); ++j)
        {
            // A slot may be empty or its object already destroyed; the engine's own test for a
            // live object covers both.
            Managed::Quillo::QLR_ChildMeshUI* sub = TorvicArrayAt(text->subTextObjects, j);
            if (Api::Object::op_Implicit(sub))
                DestroyObjectHighLevel(static_cast<Object*>(sub->get_gameObject()->m_CachedPtr), true);
        }
    // This list is static, so the end of one maker empties it for other live makers too.
    Managed::Quillo::QLR_MaterialManager::s_MaskingMaterials->Clear();
    // Newest first: a font's material, noted after the font asset, goes before it. Ids no longer
    // registered are skipped.
    for (auto id = m_Made.rbegin(); id != m_Made.rend(); ++id)
        if (Object* object = LookUpRegistered(*id))
            DestroySingleObject(object);
    // Shaders follow the materials that use them, and have a list of their own because each needs
    // its clean-up call before it is destroyed.
    for (Shader* shader : m_Shaders)
    {
        shader->CleanupOnMainThread();
        DestroySingleObject(shader);
    }
}

Api::Texture2D* QuilloObjectMaker::Atlas(int32_t width, int32_t height)
{
    // The texture belongs to m_Objects, so it outlives the materials destroyed in the destructor
    // body and is not noted in m_Made.
    Texture2D& texture = m_Objects.Produce<Texture2D>();
    texture.InitTexture(width, height, kTexFormatRGBA32, 0);
    return reinterpret_cast<Api::Texture2D*>(ScriptingWrapperForObject(&texture));
}

Api::Material* QuilloObjectMaker::Material(const char* name, Api::Texture2D* atlas)
{
    // The table is used twice, first to declare the shader's float properties and then to set the
    // material's values, so a new row takes care of both.
    const struct
    {
        const char* name;
        float value;
    } floats[] = {{"_GradientScale", 6.0f},
                  {"_FaceRatio", 1.0f},
                  {"_WeightNormal", 0.0f},
                  {"_WeightBold", 0.5f},
                  {"_ScaleRatioA", 1.0f}};
    auto* shader = static_cast<Shader*>(
        Object::Produce(nullptr, Shader::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Shaders.push_back(shader);
    // The parsed form is filled in by hand in place of loaded shader data, and must be complete
    // before the two load calls below build the shader from it.
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = name;
    for (const auto& f : floats)
    {
        SerializedProperty property;
        property.m_Name = f.name;
        property.m_Type = kSerializedPropertyFloat;
        parsed.m_PropInfo.m_Props.push_back(property);
    }
    SerializedProperty texture;
    texture.m_Name = "_MainTex";
    texture.m_Type = kSerializedPropertyTexture;
    texture.m_DefTexture.m_TexDim = 2;
    parsed.m_PropInfo.m_Props.push_back(texture);
    shader->OnCreatedOrLoadedOnLoadingThread();
    shader->OnCreatedOrLoaded(0);
    ::Material* native = ::Material::CreateMaterial(shader, 0);
    native->SetName(name);
    m_Made.push_back(native->GetInstanceID());
    auto* material = reinterpret_cast<Api::Material*>(ScriptingWrapperForObject(native));
    // The declarations above carry names and types only; the values reach the material here.
    for (const auto& f : floats)
        material->SetFloat(Api::Shader::PropertyToID(Text(f.name)), f.value);
    material->set_mainTexture(atlas);
    return material;
}

Api::Object* QuilloObjectMaker::AssetOf(TorvicClass* klass, const char* name)
{
    Api::ScriptableObject* asset = Api::ScriptableObject::CreateInstance(
        reinterpret_cast<Managed::System::Type*>(torvic_class_get_system_type(klass)));
    if (asset == nullptr)
        return nullptr;
    // Noted only once the asset exists, so a failed creation leaves nothing for the destructor to
    // find.
    m_Made.push_back(asset->GetInstanceID());
    asset->set_name(Text(name));
    return asset;
}

// Both ends of a range are included, so {0x20, 0x7E} makes 95 glyphs. Ranges should not overlap,
// or the shared codes get two glyphs each. A null result has to be checked before the font goes to
// CanvasText, which reads its material.
Managed::Quillo::QLR_FontAsset* QuilloObjectMaker::Font(const char* name, float pointSize,
                                                        std::initializer_list<std::pair<char16_t, char16_t>> ranges)
{
    using namespace Managed::Quillo;
    auto* font = Asset<QLR_FontAsset>(name);
    if (font == nullptr)
        return nullptr;
    QLR_FaceInfo* face = QLR_FaceInfo::New();
    face->pointSize = pointSize;
    face->scale = 1.0f;
    face->lineHeight = 110.0f;
    face->ascender = 80.0f;
    face->descender = -20.0f;
    face->capHeight = 70.0f;
    face->tabWidth = 20.0f;
    face->scriptScale = 0.5f;
    face->superscriptOffset = 30.0f;
    face->subscriptOffset = -10.0f;
    face->underlineOffset = -5.0f;
    face->strikethroughOffset = 25.0f;
    font->SetFaceInfo(face);
    int32_t count = 0;
    for (const auto& [first, last] : ranges)
        count += last - first + 1;
    auto* glyphs = Managed::System::Collections::Generic::TorvicNewArrayOf<QLR_GlyphDescription*>(count);
    int32_t i = 0;
    for (const auto& [first, last] : ranges)
        for (int32_t code = first; code <= last; ++code)
        {
            // The remainders vary the metrics from code to code while keeping them predictable: A,
            // code 65, gets width 4 + 2 = 6, height 12, xOffset 1 and xAdvance 10 + 2 = 12.
            auto* glyph = QuilloNew<QLR_GlyphDescription>();
            glyph->id = code;
            glyph->width = 4.0f + static_cast<float>(code % 9);
            glyph->height = 12.0f + static_cast<float>(code % 5);
            glyph->xOffset = static_cast<float>(code % 3) - 1.0f;
            glyph->yOffset = 60.0f;
            glyph->xAdvance = 10.0f + static_cast<float>(code % 7);
            TorvicArrayAt(glyphs, i++) = glyph;
        }
    font->SetGlyphs(glyphs);
    font->SetKerningTable(QLR_KerningTable::New());
    // A before V: x placement, y placement, x and y advance of each.
    font->get_kerningTable()->AddPairWithAdjustments(u'A', QLR_GlyphAdjustment{0, 0, -3, 0}, u'V',
                                                     QLR_GlyphAdjustment{1, 2, 0, 0});
    font->m_Atlas = Atlas(4, 4);
    font->material = Material(name, font->m_Atlas);
    // Comes after the glyphs and the kerning pair are in place, so that the lookups are built from
    // both.
    font->BuildLookups();
    font->hashCode = QLR_TextQueries::HashCode(torvic_string_new_utf8(name, std::strlen(name)));
    // Taken from the material object, not from the name as the font's own hash is, so the material
    // must exist by now.
    font->materialHashCode = font->material->GetHashCode();
    return font;
}

// The font must not be null. The renderer is added before the script so that the text finds it on
// its node when it wakes. Font and material are assigned only afterwards, so Awake runs without
// them.
Managed::Quillo::QLR_CanvasText* QuilloObjectMaker::CanvasText(GameObject& canvas, Managed::Quillo::QLR_FontAsset* font)
{
    GameObject& node = m_Objects.Node("text", &canvas);
    AddComponent(node, m_Objects.Produce<UI::CanvasRenderer>());
    auto* text = m_Objects.Script<Managed::Quillo::QLR_CanvasText>(node);
    // Awake made the text's own mesh; the test destroys it.
    m_Made.push_back(text->mesh->GetInstanceID());
    text->fontAsset = font;
    text->sharedMaterial = font->material;
    m_Texts.push_back(text);
    return text;
}

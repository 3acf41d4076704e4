/*
 * Builds small managed assets over real engine objects for the package's tests and takes them down
 * in a fixed order. Native classes are registered during static initialisation, before a test
 * runs. SetUp empties the static asset caches, the builder methods record what they make by
 * instance id, and TearDown destroys scene objects first, then materials, then their shaders.
 * UseTextWorld combines the builders into the surroundings a live text needs, and WakeTextOf
 * starts a text inside them.
 */
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/physics/PhysicsModuleAssembly.h"
#include "Managed/EngineApi/textrendering/TextRenderingAssembly.h"
#include "Managed/EngineApi/ui/UIModuleAssembly.h"
#include "Managed/Quillo/QLR_FontSearch.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/ManagedAttributeManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"

#include <cstring>

namespace Api = Managed::VorunEngine;
namespace Quillo = Managed::Quillo;

namespace
{
// Character files are text assets.
void RegisterTextAssetClass(TypeRegistry& registry) { REGISTER_CLASS(TextAsset); }
// The comma expression hands the function over while this file's globals are initialised; the bool
// exists only to make that happen.
const bool g_TextAssetRegistered = (AddCanvasTestClasses(&RegisterTextAssetClass), true);

// The 3D sub-meshes draw with mesh filters and renderers.
void RegisterMeshDrawingClasses(TypeRegistry& registry)
{
    // The base renderer class is registered before the mesh renderer that derives from it.
    RegisterRendererClass(registry);
    RegisterMeshFilterClass(registry);
    RegisterMeshRendererClass(registry);
}
const bool g_MeshDrawingRegistered = (AddCanvasTestClasses(&RegisterMeshDrawingClasses), true);

// The engine module's class of the same name.
ScriptingClassPtr ManagedClassByName(const RuntimeType* type)
{
    // The modules are tried in this order and the first match wins. A module that is not loaded is
    // skipped, and a class found in none of them gives null.
    for (const char* assembly :
         {Api::kCoreModuleAssembly, Api::kUIModuleAssembly, Api::kPhysicsModuleAssembly, Api::kTextRenderingAssembly})
        if (const TorvicImage* image = torvic_image_loaded(assembly))
            if (TorvicClass* klass = torvic_class_from_name(image, "VorunEngine", type->className))
                return klass;
    return nullptr;
}

// The caches are static pointers to assets that live for one test. Left in place, they would give
// the next test a destroyed asset.
void ForgetCachedAssets()
{
    Quillo::QLR_Settings::s_Instance = nullptr;
    Quillo::QLR_FontAsset::s_DefaultFontAsset = nullptr;
    Quillo::QLR_SpriteAsset::s_DefaultSpriteAsset = nullptr;
    Quillo::QLR_StyleSheet::s_Instance = nullptr;
}
} // namespace

void QuilloTest::SetUp()
{
    StencilTest::SetUp();
    ForgetCachedAssets();
    Quillo::QLR_ShaderProperties::InitPropertyIds();
}

void QuilloTest::UseEngineComponents()
{
    SetScriptingClassForNativeTypeLookup(&ManagedClassByName);
    // An existing manager is left alone and not claimed, so TearDown destroys only one made here.
    // A second call in the same test finds the manager present and changes nothing.
    if (GetManagedAttributeManager() == nullptr)
    {
        CreateManagedAttributeManager();
        m_OwnsAttributes = true;
    }
}

Quillo::QLR_FontAsset* QuilloTest::UseTextWorld(const char* fontName, const std::u16string& codes)
{
    UseEngineComponents();
    Quillo::QLR_MaterialManager::EnsureInitialized();
    Quillo::QLR_ShaderProperties::EnsureInitialized();
    // Called for its effect: it fills the settings instance, so a text woken later finds this
    // asset.
    Settings();
    Quillo::QLR_FontAsset* font = Font(fontName, codes);
    // Font leaves the atlas unset; a text world adds one.
    font->m_Atlas = Atlas();
    return font;
}

void* QuilloTest::WakeTextOf(TorvicClass* klass, GameObject& object, Quillo::QLR_FontAsset* font,
                             Api::Material* material)
{
    // The object stays inactive while the script is added, so the text does not wake before its
    // font and material are set. Activating it first would wake it without either.
    object.SetActive(false);
    auto* text = static_cast<Quillo::QLR_Text*>(AddScript(object, klass));
    text->fontAsset = font;
    text->sharedMaterial = material;
    object.SetActive(true);
    // The whole game object is recorded, not just the text, so its other components and children
    // go with it.
    DestroyAfterTest(text->get_gameObject());
    return text;
}

void QuilloTest::DestroyAfterTest(Api::Object* object) { m_Destroyed.push_back(object->GetInstanceID()); }

void QuilloTest::TearDown()
{
    // Newest first: objects recorded as A then B are destroyed as B then A. An id whose object
    // went with its parent, or was destroyed by the test, is no longer found and is skipped.
    for (auto id = m_Destroyed.rbegin(); id != m_Destroyed.rend(); ++id)
        if (Object* object = LookUpRegistered(*id))
            DestroyObjectHighLevel(object, true);
    // Done after the objects are gone, so code that runs during their destruction still finds the
    // test's assets.
    ForgetCachedAssets();
    for (InstanceID id : m_QuilloMaterials)
        if (Object* material = LookUpRegistered(id))
            DestroySingleObject(material);
    // A material refers to its shader, so the shaders go only after the materials.
    for (Shader* shader : m_QuilloShaders)
        ShaderTest::DestroyShader(shader);
    StencilTest::TearDown();
    if (m_OwnsAttributes)
        DestroyManagedAttributeManager();
    m_OwnsAttributes = false;
}

// Describes a shader in memory, builds it, then makes a material from it. A property has to be
// declared in the description before the material can hold a value for it, so names are walked
// twice: once to declare and once to set.
Api::Material* QuilloTest::MaterialOf(const char* name, const Values& values,
                                      std::initializer_list<TorvicString*> keywords, Api::Texture2D* atlas, int passes,
                                      std::initializer_list<const char*> vectors)
{
    SerializedShader parsed =
        ShaderTest::ShaderOf(name, {ShaderTest::SubShaderOf({ShaderTest::NormalPass("P", nullptr)})});
    // The first pass is already there, so counting starts at 1: passes = 3 gives P, Q, Q, and 1
    // adds nothing.
    for (int p = 1; p < passes; ++p)
        parsed.m_SubShaders[0].m_Passes.push_back(ShaderTest::NormalPass("Q", nullptr));
    for (const auto& [property, value] : values)
    {
        SerializedProperty prop;
        prop.m_Name = property;
        prop.m_Type = kSerializedPropertyFloat;
        parsed.m_PropInfo.m_Props.push_back(prop);
    }
    // Vectors are only declared; no value is written to them later.
    for (const char* vector : vectors)
    {
        SerializedProperty prop;
        prop.m_Name = vector;
        prop.m_Type = kSerializedPropertyVector;
        parsed.m_PropInfo.m_Props.push_back(prop);
    }
    if (atlas != nullptr)
    {
        SerializedProperty prop;
        prop.m_Name = "_MainTex";
        prop.m_Type = kSerializedPropertyTexture;
        prop.m_DefTexture.m_TexDim = 2;
        parsed.m_PropInfo.m_Props.push_back(prop);
    }
    Shader* shader = ShaderTest::BuildShader(parsed);
    m_QuilloShaders.push_back(shader);
    Material* native = Material::CreateMaterial(shader, 0);
    native->SetName(name);
    m_QuilloMaterials.push_back(native->GetInstanceID());
    Api::Material* material = WrapperOf<Api::Material>(*native);
    for (const auto& [property, value] : values)
        material->SetFloat(Api::Shader::PropertyToID(torvic_string_new_utf8(property, std::strlen(property))), value);
    for (TorvicString* keyword : keywords)
        material->EnableKeyword(keyword);
    // Fills the _MainTex property, which was declared above only because an atlas was given.
    if (atlas != nullptr)
        material->set_mainTexture(atlas);
    return material;
}

Api::Texture2D* QuilloTest::Atlas()
{
    Texture2D& texture = Produce<Texture2D>();
    // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
    return WrapperOf<Api::Texture2D>(texture);
}

Api::ScriptableObject* QuilloTest::NewAssetOf(TorvicClass* klass, const char* name)
{
    // Creation goes through the managed type object, so the native class handle is converted
    // first.
    auto* asset = Api::ScriptableObject::CreateInstance(
        reinterpret_cast<Managed::System::Type*>(torvic_class_get_system_type(klass)));
    // The failure is recorded here, and the null check that follows keeps the rest of the function
    // from dereferencing it.
    EXPECT_NE(asset, nullptr);
    if (asset == nullptr)
        return nullptr;
    m_Made.push_back(asset->GetInstanceID());
    asset->set_name(torvic_string_new_utf8(name, std::strlen(name)));
    return asset;
}

Quillo::QLR_FontAsset* QuilloTest::Font(const char* name, const std::u16string& codes)
{
    auto* font = NewAsset<Quillo::QLR_FontAsset>(name);
    Quillo::QLR_FaceInfo* face = Quillo::QLR_FaceInfo::New();
    face->pointSize = 90.0f;
    face->ascender = 80.0f;
    face->descender = -20.0f;
    font->SetFaceInfo(face);
    auto* descriptions = Managed::System::Collections::Generic::TorvicNewArrayOf<Quillo::QLR_GlyphDescription*>(
        static_cast<int32_t>(codes.size()));
    // One glyph per UTF-16 unit, so a character outside the basic plane would become two glyphs.
    // An empty string gives an empty glyph array.
    for (size_t i = 0; i < codes.size(); ++i)
    {
        auto* description = Quillo::QuilloNew<Quillo::QLR_GlyphDescription>();
        description->id = codes[i];
        description->width = 8.0f;
        description->height = 12.0f;
        description->yOffset = 60.0f;
        // The remainder makes neighbouring characters differ in width: 'a' is 97, 97 % 7 is 6, and
        // the advance is 16; 'b' is 98, which gives 10.
        description->xAdvance = 10.0f + static_cast<float>(codes[i] % 7);
        TorvicArrayAt(descriptions, static_cast<int32_t>(i)) = description;
    }
    font->SetGlyphs(descriptions);
    font->SetKerningTable(Quillo::QLR_KerningTable::New());
    font->material = MaterialOf("Font Material", {{"_GradientScale", 6.0f}});
    return font;
}

Quillo::QLR_SpriteAsset* QuilloTest::SpriteAssetOf(const char* name,
                                                   std::initializer_list<std::pair<const char*, int32_t>> sprites)
{
    auto* asset = NewAsset<Quillo::QLR_SpriteAsset>(name);
    asset->m_SpriteList = Quillo::QLR_SpriteAsset::Sprites::New();
    for (const auto& [spriteName, unicode] : sprites)
    {
        auto* sprite = Quillo::QuilloNew<Quillo::QLR_Sprite>();
        sprite->name = torvic_string_new_utf8(spriteName, std::strlen(spriteName));
        // Hashed from the same string that is stored as the name, so the two agree.
        sprite->hashCode = Quillo::QLR_TextQueries::HashCode(sprite->name);
        sprite->unicode = unicode;
        asset->m_SpriteList->Add(sprite);
    }
    return asset;
}

void QuilloTest::Fallbacks(Quillo::QLR_FontAsset* font, std::initializer_list<Quillo::QLR_FontAsset*> fallbacks)
{
    // A new list replaces the old one, so a second call does not add to the first. No fallbacks
    // gives an empty list, not null.
    font->m_FallbackFonts = Quillo::QLR_FontAsset::FontList::New();
    for (Quillo::QLR_FontAsset* fallback : fallbacks)
        font->m_FallbackFonts->Add(fallback);
}

Quillo::QLR_Settings* QuilloTest::Settings()
{
    // Made on first request and returned again afterwards, so a test can change the very asset
    // that UseTextWorld put in place. SetUp has emptied the pointer, which keeps one test's
    // changes from the next.
    if (Quillo::QLR_Settings::s_Instance == nullptr)
        Quillo::QLR_Settings::s_Instance = NewAsset<Quillo::QLR_Settings>("Settings");
    return Quillo::QLR_Settings::s_Instance;
}

Api::TextAsset* QuilloTest::TextFile(const char* utf8)
{
    TextAsset& native = Produce<TextAsset>();
    native.SetScriptText(EngineString(utf8));
    // The fixture's lookup maps no native class to the managed text asset: the wrapper is bound here.
    auto* file = reinterpret_cast<Api::TextAsset*>(torvic_object_new(TorvicClassOf<Api::TextAsset>()));
    // Joins the new managed object to the native asset that holds the text.
    file->m_CachedPtr = &native;
    return file;
}

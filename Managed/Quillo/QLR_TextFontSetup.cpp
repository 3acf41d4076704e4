// The text components' font set-up: the font asset and its material resolved when the component
// starts or the font changes, the package defaults of a new component, and the two glyphs the
// layout keeps at hand. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/Quillo/QLR_Compatibility.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Glyph.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QuilloText.h"
#include "Managed/Quillo/QuilloTextMeshes.h"

#include <string>
#include <type_traits>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Material;
using VorunEngine::Object;
using Props = QLR_ShaderProperties;

// Both LoadFont forms follow one path: property ids first, then the font, then the material that
// samples its atlas, and last the padding and special glyphs that depend on them. The world form
// keeps its material on the renderer and copies it into sharedMaterial, while the canvas form owns
// the field and marks its graphic dirty. If no font can be found, both return early and leave
// material, padding and glyphs as they were. ApplyPackageDefaults is separate and touches no font
// or material.
constexpr int32_t kLowLine = 0x5F;
constexpr int32_t kEllipsis = 0x2026;

// Reduces a UTF-16 name to ASCII for a log line: a code unit from 0x80 up becomes one question
// mark, so a surrogate pair gives two. A null object or a null name gives an empty string.
std::string FontSetupNameOf(Object* object)
{
    TorvicString* name = object == nullptr ? nullptr : object->get_name();
    if (name == nullptr)
        return {};
    std::string out;
    for (int32_t i = 0; i < name->length; ++i)
        out.push_back(name->chars[i] < 0x80 ? static_cast<char>(name->chars[i]) : '?');
    return out;
}

void Warn(const std::string& message, Object* context)
{
    VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(QuilloText(message.c_str())), context);
}

// The settings' font, else the built-in one from the resources; a warning and false when neither
// exists.
bool ResolveDefaultFont(QLR_Text* text)
{
    QLR_FontAsset* font = QLR_Settings::GetFontAsset();
    if (Object::op_Equality(font, nullptr))
        font = QLR_FontAsset::get_builtinDefault();
    // Stored before the test, so a failed search leaves fontAsset null and the next LoadFont
    // searches again.
    text->fontAsset = font;
    if (Object::op_Equality(font, nullptr))
    {
        Warn("No font asset is assigned to the text on \"" + FontSetupNameOf(text->get_gameObject()) +
                 "\" and no default font asset was found.",
             text);
        return false;
    }
    if (font->m_CharacterTable == nullptr)
        VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(
            QuilloText("The default font asset has no character table yet; it is built on first use.")));
    return true;
}

// A material that already samples the font's atlas is kept with its custom properties.
bool Usable(Material* material, QLR_FontAsset* font)
{
    if (Object::op_Equality(material, nullptr))
        return false;
    VorunEngine::Texture* texture = material->GetTexture(Props::MainTextureId);
    // Without a texture on both sides there is nothing to compare, so the caller falls back to the
    // font's own material.
    if (Object::op_Equality(texture, nullptr) || Object::op_Equality(font->m_Atlas, nullptr))
        return false;
    // Compares the identity of the textures, not their content: a material made for another font's
    // atlas fails even if the two look alike.
    return texture->GetInstanceID() == font->m_Atlas->GetInstanceID();
}

void ShadowsOff(VorunEngine::Renderer* renderer)
{
    renderer->set_receiveShadows(false);
    renderer->set_shadowCastingMode(VorunEngine::Rendering::ShadowCastingMode::Off);
}
} // namespace

void QLR_WorldText::LoadFont()
{
    // Usable looks the texture up by Props::MainTextureId, so the ids are set up before any
    // material is examined.
    Props::InitPropertyIds();
    VorunEngine::Renderer* renderer = RendererOf(this);
    if (Object::op_Equality(fontAsset, nullptr))
    {
        if (!ResolveDefaultFont(this))
            return;
        renderer->set_sharedMaterial(fontAsset->material);
        sharedMaterial = NotNull(fontAsset->material);
        // This writes to the font's own material, so other texts that draw with it see the value
        // too. The branch for an assigned font leaves the cull mode alone.
        sharedMaterial->SetFloat(Props::CullModePropertyName, 0.0f);
        sharedMaterial->SetFloat(Props::DepthTestPropertyName, kDepthTestLessEqual);
        ShadowsOff(renderer);
    }
    else
    {
        if (fontAsset->m_CharacterTable == nullptr)
            fontAsset->BuildLookups();
        if (!Usable(renderer->get_sharedMaterial(), fontAsset))
            renderer->set_sharedMaterial(fontAsset->material);
        // Read back from the renderer, so the field names the material in use whether it was kept
        // or just replaced.
        sharedMaterial = NotNull(renderer->get_sharedMaterial());
        sharedMaterial->SetFloat(Props::DepthTestPropertyName, kDepthTestLessEqual);
        // A two-pass material draws its own shadow pass; the renderer's settings stay.
        if (sharedMaterial->get_passCount() == 1)
            ShadowsOff(renderer);
    }
    padding = MaterialPadding(this);
    isMaskingEnabled = Props::UsesMasking(sharedMaterial);
    CacheSpecialGlyphs(fontAsset);
}

void QLR_CanvasText::LoadFont()
{
    Props::InitPropertyIds();
    if (Object::op_Equality(fontAsset, nullptr))
    {
        if (!ResolveDefaultFont(this))
            return;
        sharedMaterial = fontAsset->material;
    }
    else
    {
        if (fontAsset->m_CharacterTable == nullptr)
            fontAsset->BuildLookups();
        // A pending material is adopted when no shared one is set, and is cleared so that it is
        // taken once. It must still pass the atlas test below, so one made for another font is
        // replaced at once.
        if (Object::op_Equality(sharedMaterial, nullptr) && !Object::op_Equality(pendingSharedMaterial, nullptr))
        {
            sharedMaterial = pendingSharedMaterial;
            pendingSharedMaterial = nullptr;
        }
        if (!Usable(sharedMaterial, fontAsset))
        {
            // A font without a material leaves sharedMaterial as it is, and the warning names both
            // the font and the object.
            if (!Object::op_Equality(fontAsset->material, nullptr))
                sharedMaterial = fontAsset->material;
            else
                Warn("The font asset \"" + FontSetupNameOf(fontAsset) + "\" assigned to the text on \"" +
                         FontSetupNameOf(get_gameObject()) + "\" has no material.",
                     this);
        }
    }
    CacheSpecialGlyphs(fontAsset);
    padding = MaterialPadding(this);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkMaterialDirty>(this);
}

namespace
{
template <class Text> void CacheGlyphs(Text* text, QLR_FontAsset* font)
{
    QLR_FontAsset::CharacterTable* table = font->get_characterTable();
    QLR_Glyph* glyph = nullptr;
    // A missing table or glyph stores null, so a glyph of the previous font does not stay behind
    // after a font change.
    text->underlineElement = table != nullptr && table->TryGetValue(kLowLine, glyph) ? glyph : nullptr;
    glyph = nullptr;
    text->ellipsisElement = table != nullptr && table->TryGetValue(kEllipsis, glyph) ? glyph : nullptr;
}

// A loaded component (it has a text) only has its alignment converted, once; a new one takes the
// settings' defaults.
template <class Text> void PackageDefaults(Text* text)
{
    // The test is for null, not for length: an empty string counts as a loaded text.
    if (text->text != nullptr)
    {
        if (!text->defaultsApplied)
        {
            // The flag keeps a second call from converting an alignment that has already been
            // converted.
            text->defaultsApplied = true;
            text->alignment = QLR_Compatibility::ConvertLegacyAlignment(text->alignment);
        }
        return;
    }
    if (QLR_Settings::get_autoSizeContainer())
        text->set_autoSizeContainer(true);
    else
    {
        text->cachedRectTransform = text->template GetComponent<VorunEngine::RectTransform>();
        // The 3D text takes the first stored size, the UI text the second.
        text->cachedRectTransform->set_sizeDelta(std::is_same_v<Text, QLR_WorldText>
                                                     ? QLR_Settings::get_defaultContainerSizeA()
                                                     : QLR_Settings::get_defaultContainerSizeB());
    }
    text->wordWrapping = QLR_Settings::get_wordWrapping();
    text->kerning = QLR_Settings::get_kerning();
    text->extraQuadPadding = QLR_Settings::get_extraPadding();
    text->tintSprites = QLR_Settings::get_tintSprites();
    text->parseControlCharacters = QLR_Settings::get_parseEscapeSequences();
    text->baseFontSize = text->fontSize = QLR_Settings::get_defaultFontSize();
    // The auto-size bounds are ratios of the default size: 36 with ratios 0.5 and 2 gives 18 and
    // 72.
    text->minFontSize = text->fontSize * QLR_Settings::get_autoSizeMinRatio();
    text->maxFontSize = text->fontSize * QLR_Settings::get_autoSizeMaxRatio();
    // Without this, the first call after a text is set would put the alignment through the legacy
    // conversion.
    text->defaultsApplied = true;
}
} // namespace

void QLR_WorldText::CacheSpecialGlyphs(QLR_FontAsset* font) { CacheGlyphs(this, font); }
void QLR_CanvasText::CacheSpecialGlyphs(QLR_FontAsset* font) { CacheGlyphs(this, font); }
void QLR_WorldText::ApplyPackageDefaults() { PackageDefaults(this); }
void QLR_CanvasText::ApplyPackageDefaults() { PackageDefaults(this); }
} // namespace Managed::Quillo

#pragma once
// Test-only: what GUI drawing needs of the object model, and a letter font to draw text with.
#include "Modules/TextRendering/Text/Font.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

// Fonts, the meshes of generated text, textures, shaders and materials.
inline void RegisterGUIDrawingClasses(TypeRegistry& registry)
{
    RegisterFontClass(registry);
    RegisterMeshClass(registry);
    RegisterTextureClasses(registry);
    RegisterShaderClasses(registry);
    RegisterMaterialClasses(registry);
}

// A static font of nominal size 10 (ascent 8, descent -2, line spacing 12) whose characters first
// to last advance 6 with quads from 8 above to 2 below the baseline, loaded. The caller destroys it.
inline TextRendering::Font& MakeGUILetterFont(char16_t first, char16_t last)
{
    auto& font = *static_cast<TextRendering::Font*>(Object::Produce(
        TextRendering::Font::GetClassType(), TextRendering::Font::GetClassType(), 0, kMemFont, kCreateObjectDefault));
    font.Reset();
    font.SetFontSize(10);
    font.SetLineSpacing(12.0f);
    TextRendering::FontCore& core = font.GetCore();
    core.m_Ascent = 8.0f;
    core.m_Descent = -2.0f;
    for (char16_t c = first; c <= last; ++c)
    {
        TextRendering::CharacterInfo glyph;
        glyph.index = c;
        glyph.advance = 6.0f;
        glyph.vert = Rectf(0.0f, 8.0f, 6.0f, -10.0f);
        glyph.uv = Rectf(0.0f, 0.0f, 0.25f, 0.25f);
        core.m_CharacterRects.push_back(glyph);
    }
    font.OnCreatedOrLoaded(1);
    return font;
}

// The font a style draws with and its line height.
#include "Modules/IMGUI/Module/GUIStyleLayout.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Runtime/BaseClasses/Object.h"

namespace
{
// Gives null for id 0, for an id that resolves to nothing, and for an object of another type. The
// type check must come before the static cast, which checks nothing itself.
TextRendering::Font* ResolveFont(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = ResolvePPtr(instanceID);
    return object != nullptr && object->Is(TextRendering::Font::GetClassType())
               ? static_cast<TextRendering::Font*>(object)
               : nullptr;
}
} // namespace

TextRendering::Font* GUIStyle::GetCurrentFont() const
{
    // The style's own font wins, then the shared default, then the built-in one.
    if (TextRendering::Font* font = ResolveFont(m_Font))
        return font;
    if (TextRendering::Font* font = ResolveFont(GetDefaultFont()))
        return font;
    return GetBuiltinGUIFont();
}

float GUIStyle::GetLineHeight() const
{
    // The font may be null, when none of the three sources has one; the height is then 0.
    const TextRendering::Font* font = GetCurrentFont();
    return font != nullptr ? GUILineHeight(*this, true, font->GetLineSpacing(), font->GetFontSize())
                           : GUILineHeight(*this, false, 0.0f, 0);
}

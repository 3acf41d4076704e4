#pragma once
// The 3D text component: its text, font, size, anchor and colour live in the engine's text mesh,
// which rebuilds its mesh when a value changes. The colour is stored in 8-bit channels. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/textrendering/TextRenderingGenerationSettings.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct TextMesh : Component
{
    void set_text(TorvicString* value);
    Font* get_font();
    void set_font(Font* value);
    void set_fontSize(int32_t value);
    void set_anchor(TextAnchor value);
    Color get_color();
    void set_color(Color value);
    void INTERNAL_get_color(Color& value);
    void INTERNAL_set_color(Color& value);
};
} // namespace Managed::VorunEngine

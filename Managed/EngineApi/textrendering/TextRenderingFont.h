#pragma once
// The managed handle of an engine font, with the notifications fired after a dynamic font's glyph
// texture was rebuilt: the font's own callback and the process-wide event. Main thread, except
// the event's add and remove, which are safe against each other.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// Style bits: bold 1, italic 2.
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

// Font/TextureRebuildCallback: () -> void.
struct FontTextureRebuildCallback : System::MulticastDelegate
{
};

struct Font : Object
{
    // Null when unset.
    FontTextureRebuildCallback* textureRebuildCallback;
    // System.Action of one Font; null without subscribers.
    static inline System::Action_1* s_FontTextureRebuilt = nullptr;

    // A new engine font without a name, bound to this handle.
    void Construct();
    Material* get_material();
    bool HasCharacter(char16_t c);
    // Only a dynamic font renders sizes and styles other than its own.
    bool get_dynamic();
    int32_t get_fontSize();

    // System.InvalidCastException for a handler of another delegate type.
    static void add_fontTextureRebuilt(System::Action_1* value);
    static void remove_fontTextureRebuilt(System::Action_1* value);
    // Called by the engine: the event with the font, then the font's callback; a null font raises
    // System.NullReferenceException after the event.
    static void InvokeTextureRebuilt_Internal(Font* font);

    static void Internal_CreateFont(Font* self, TorvicString* name);
};
} // namespace Managed::VorunEngine

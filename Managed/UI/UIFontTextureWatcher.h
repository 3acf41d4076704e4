#pragma once
// VorunEngine.UI.FontTextureWatcher: the texts registered per font, told when their font's glyph
// texture was rebuilt (a dynamic font's glyph uvs change then). It is subscribed to the font
// texture-rebuilt event exactly while some text is registered. Main thread.
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/UI/UIListBackedSet.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
struct Text;

struct FontTextureWatcher : System::Object
{
    using TextSet = ListBackedSet<Text*>;
    using Table = System::Collections::Generic::Dictionary<Font*, TextSet*>;

    // Made by the class constructor.
    static inline Table* s_TextsByFont = nullptr;
    // The one handler added to and removed from the event.
    static inline System::Action_1* s_RebuildHandler = nullptr;
    static void StaticConstruct();

    // Under the text's current font; a missing font is ignored.
    static void Watch(Text* text);
    static void Unwatch(Text* text);
    static void HandleRebuild(Font* font);
};
} // namespace Managed::VorunEngine::UI

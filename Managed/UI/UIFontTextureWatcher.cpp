/*
 * Files texts under their fonts in one static dictionary and passes the font texture-rebuilt event
 * on to the texts of the font concerned. Watch and Unwatch both find the entry through the text's
 * current font, so a text has to be unwatched before its font changes, or the old font's set keeps
 * it. A set is made for a font's first text and dropped with its last, and an empty dictionary
 * decides when the handler joins or leaves the event.
 */
#include "Managed/UI/UIFontTextureWatcher.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIText.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Missing;

// The text's live font, or null; `set` is the font's set when it has one.
Font* FontAndSetOf(Text* text, FontTextureWatcher::TextSet*& set)
{
    torvic_class_init(TorvicClassOf<FontTextureWatcher>());
    set = nullptr;
    Font* font = text->get_font();
    if (Missing(font))
        return nullptr;
    FontTextureWatcher::s_TextsByFont->TryGetValue(font, set);
    return font;
}
} // namespace

void FontTextureWatcher::StaticConstruct()
{
    s_TextsByFont = Table::New();
    auto* handler = reinterpret_cast<System::Action_1*>(
        torvic_object_new(System::TorvicDelegateClassOver<System::Action_1, Font*>()));
    if (handler == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // HandleRebuild is static, so unlike an instance callback the delegate gets no target here.
    handler->method = TorvicMethodOf<&FontTextureWatcher::HandleRebuild>();
    s_RebuildHandler = handler;
}

void FontTextureWatcher::Watch(Text* text)
{
    TextSet* set = nullptr;
    Font* font = FontAndSetOf(text, set);
    if (font == nullptr)
        return;
    if (set == nullptr)
    {
        // Tested before the Add below, while an empty table still means that the handler is not
        // attached. With two texts on one font, the first attaches the handler and makes the set,
        // the second goes straight to AddIfAbsent.
        if (s_TextsByFont->get_Count() == 0)
            Font::add_fontTextureRebuilt(s_RebuildHandler);
        set = TextSet::New();
        s_TextsByFont->Add(font, set);
    }
    set->AddIfAbsent(text);
}

void FontTextureWatcher::Unwatch(Text* text)
{
    TextSet* set = nullptr;
    Font* font = FontAndSetOf(text, set);
    // One test covers two cases: a font without registered texts, and a missing font, for which
    // FontAndSetOf also leaves the set null.
    if (set == nullptr)
        return;
    set->Remove(text);
    if (set->get_Count() != 0)
        return;
    s_TextsByFont->Remove(font);
    if (s_TextsByFont->get_Count() == 0)
        Font::remove_fontTextureRebuilt(s_RebuildHandler);
}

void FontTextureWatcher::HandleRebuild(Font* font)
{
    torvic_class_init(TorvicClassOf<FontTextureWatcher>());
    TextSet* set = nullptr;
    if (!s_TextsByFont->TryGetValue(font, set))
        return;
    for (int32_t i = 0; i < set->get_Count(); ++i)
        set->get_Item(i)->OnFontTextureRebuilt();
}

TORVIC_CLASS(kUIAssembly, FontTextureWatcher, System::Object, "VorunEngine.UI", "FontTextureWatcher",
             kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("s_TextsByFont", &FontTextureWatcher::s_TextsByFont, kTorvicFieldPrivate);
    StaticField("s_RebuildHandler", &FontTextureWatcher::s_RebuildHandler, kTorvicFieldPrivate);
    StaticConstructor<&FontTextureWatcher::StaticConstruct>();
    Method<&FontTextureWatcher::Watch>("Watch");
    Method<&FontTextureWatcher::Unwatch>("Unwatch");
    Method<&FontTextureWatcher::HandleRebuild>("HandleRebuild", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI

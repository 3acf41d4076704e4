#pragma once
// `TextSelectionEventSource`, on a rich-text component, raises an event when a new character or
// sprite, word, line or link comes under the pointer, in that order within a frame; each kind
// remembers the last element it reported, so leaving the text and coming back to the same one
// raises nothing. `TextSelectionEventLogger` logs every pick of one source. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_Text.h"

namespace Managed::Demo
{
// (character, character index).
struct TextCharacterPickedEvent : VorunEngine::Events::VorunEventOf<char16_t, int32_t>
{
    void Construct() { VorunEventOf::Construct(); }
};
struct TextSpritePickedEvent : TextCharacterPickedEvent
{
};

// (text, first character index, character count).
struct TextRangePickedEvent : VorunEngine::Events::VorunEventOf<TorvicGenericParameter<0>*, int32_t, int32_t>
{
    void Construct() { VorunEventOf::Construct(); }
    void Invoke(TorvicString* text, int32_t first, int32_t count)
    {
        VorunEventOf::Invoke(reinterpret_cast<TorvicGenericParameter<0>*>(text), first, count);
    }
};
struct TextWordPickedEvent : TextRangePickedEvent
{
};
struct TextLinePickedEvent : TextRangePickedEvent
{
};

// (link identifier, link text, link index).
struct TextLinkPickedEvent
    : VorunEngine::Events::VorunEventOf<TorvicGenericParameter<0>*, TorvicGenericParameter<1>*, int32_t>
{
    void Construct() { VorunEventOf::Construct(); }
    void Invoke(TorvicString* identifier, TorvicString* text, int32_t index)
    {
        VorunEventOf::Invoke(reinterpret_cast<TorvicGenericParameter<0>*>(identifier),
                             reinterpret_cast<TorvicGenericParameter<1>*>(text), index);
    }
};

struct TextSelectionEventSource : VorunEngine::MonoBehaviour
{
    TextCharacterPickedEvent* onCharacterPicked;
    TextSpritePickedEvent* onSpritePicked;
    TextWordPickedEvent* onWordPicked;
    TextLinePickedEvent* onLinePicked;
    TextLinkPickedEvent* onLinkPicked;
    Quillo::QLR_Text* text;
    VorunEngine::Camera* eventCamera;
    VorunEngine::Canvas* canvas;
    int32_t lastLink, lastCharacter, lastWord, lastLine;

    void Construct();
    void Awake();
    void LateUpdate();

    TextCharacterPickedEvent* get_onCharacterPicked() { return onCharacterPicked; }
    void set_onCharacterPicked(TextCharacterPickedEvent* value) { onCharacterPicked = value; }
    TextSpritePickedEvent* get_onSpritePicked() { return onSpritePicked; }
    void set_onSpritePicked(TextSpritePickedEvent* value) { onSpritePicked = value; }
    TextWordPickedEvent* get_onWordPicked() { return onWordPicked; }
    void set_onWordPicked(TextWordPickedEvent* value) { onWordPicked = value; }
    TextLinePickedEvent* get_onLinePicked() { return onLinePicked; }
    void set_onLinePicked(TextLinePickedEvent* value) { onLinePicked = value; }
    TextLinkPickedEvent* get_onLinkPicked() { return onLinkPicked; }
    void set_onLinkPicked(TextLinkPickedEvent* value) { onLinkPicked = value; }
};

struct TextSelectionEventLogger : VorunEngine::MonoBehaviour
{
    TextSelectionEventSource* source;

    void OnEnable();
    void OnDisable();
    void OnCharacterPicked(char16_t character, int32_t index);
    void OnSpritePicked(char16_t character, int32_t index);
    void OnWordPicked(TorvicString* word, int32_t first, int32_t count);
    void OnLinePicked(TorvicString* line, int32_t first, int32_t count);
    void OnLinkPicked(TorvicString* identifier, TorvicString* text, int32_t index);
};
} // namespace Managed::Demo

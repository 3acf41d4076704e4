/*
 * Reports what the pointer is over in a rich text: in each LateUpdate the source tests the pointer
 * against the characters, words, lines and links, and raises an event when the index found differs
 * from the last one reported. Awake chooses the text and the camera that these tests use. The
 * logger subscribes its handlers to a source's five events while it is enabled, and each handler
 * writes one message to the log. The events' argument types are fixed by their base classes near
 * the end, from which Listen derives the matching callback class at run time.
 */
#include "Samples/Demo/Scripts/TextSelectionEvents.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_LinkInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QLR_WordInfo.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::Demo
{
namespace
{
using Quillo::QLR_TextQueries;
using VorunEngine::Input;
using VorunEngine::AR::NewObject;
using VorunEngine::AR::NotNull;

// The two constants are compared with a character's `elementType`, to choose between the character
// and the sprite event.
constexpr int32_t kCharacterElement = 0;
constexpr int32_t kSpriteElement = 1;
// In this render mode the canvas is drawn straight to the screen, so its texts are tested without
// a camera.
constexpr int32_t kSelectionOverlayRenderMode = 0;

// Allocates and then runs Construct as a separate step, so the event is ready for listeners before
// it is stored.
template <class Event> Event* NewEvent()
{
    auto* event = NewObject<Event>();
    event->Construct();
    return event;
}

std::u16string NumberText(int32_t value) { return UnitsOf(System::NumberText::Int32ToString(value, nullptr)); }

// Adds (or removes) the logger's handler of the event, as a callback of the event's own arguments.
template <auto Handler, class Event> void Listen(Event* event, TextSelectionEventLogger* logger, bool add)
{
    namespace Events = VorunEngine::Events;
    using Callback = typename Event::Callback;
    // The callback class is the listener delegate of the event's arity, closed over the type
    // arguments found in the event's own class. A word event thus gets a delegate over a string
    // and two integers. NotNull raises the managed null reference if the event was set to null.
    TorvicClass* callbackClass = Events::InstanceOver(
        TorvicClassOf<Events::GenericDefinitionOf<Events::ListenerDelegateOf, Event::kArity>>(),
        Events::ClosedArgumentsOf(NotNull(event)->klass,
                                  TorvicClassOf<Events::GenericDefinitionOf<Events::VorunEventOf, Event::kArity>>()));
    auto* callback = reinterpret_cast<Callback*>(torvic_object_new(callbackClass));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // A removal comes with a newly made callback, so the same target and method are what tie it to
    // the one added before.
    callback->m_target = logger;
    callback->method = TorvicMethodOf<Handler>();
    if (add)
        event->AddListener(callback);
    else
        event->RemoveListener(callback);
}

// `source` is read anew on each call, so it must still name the same object on disabling for the
// removal to reach the events that were subscribed to. Without a source the logger stays silent.
void ListenToAll(TextSelectionEventLogger* logger, bool add)
{
    TextSelectionEventSource* source = logger->source;
    if (source == nullptr)
        return;
    Listen<&TextSelectionEventLogger::OnCharacterPicked>(source->get_onCharacterPicked(), logger, add);
    Listen<&TextSelectionEventLogger::OnSpritePicked>(source->get_onSpritePicked(), logger, add);
    Listen<&TextSelectionEventLogger::OnWordPicked>(source->get_onWordPicked(), logger, add);
    Listen<&TextSelectionEventLogger::OnLinePicked>(source->get_onLinePicked(), logger, add);
    Listen<&TextSelectionEventLogger::OnLinkPicked>(source->get_onLinkPicked(), logger, add);
}

void LogUnits(const std::u16string& message)
{
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(AppText(message)));
}

// `kind` brings its own opening bracket. The kind "Character [" with the character a and index 4
// gives "Character [a] at index 4 picked."
void LogElement(const char16_t* kind, char16_t character, int32_t index)
{
    LogUnits(std::u16string(kind) + character + u"] at index " + NumberText(index) + u" picked.");
}

// A null text leaves the brackets empty, since UnitsOf gives no units for it. The word "two" from
// index 4 gives "Word [two] from index 4, characters 3 picked."
void LogRange(const char16_t* kind, TorvicString* text, int32_t first, int32_t count)
{
    LogUnits(std::u16string(kind) + UnitsOf(text) + u"] from index " + NumberText(first) + u", characters " +
             NumberText(count) + u" picked.");
}
} // namespace

void TextSelectionEventSource::Construct()
{
    onCharacterPicked = NewEvent<TextCharacterPickedEvent>();
    onSpritePicked = NewEvent<TextSpritePickedEvent>();
    onWordPicked = NewEvent<TextWordPickedEvent>();
    onLinePicked = NewEvent<TextLinePickedEvent>();
    onLinkPicked = NewEvent<TextLinkPickedEvent>();
    // -1 is also what the queries give when nothing is hit, so it can't equal a found index.
    // Starting from 0 would suppress the first event for element 0.
    lastLink = lastCharacter = lastWord = lastLine = -1;
}

void TextSelectionEventSource::Awake()
{
    text = get_gameObject()->GetComponent<Quillo::QLR_Text>();
    // The class is compared exactly, so a class derived from QLR_CanvasText takes the main camera
    // branch.
    if (NotNull(text)->klass == TorvicClassOf<Quillo::QLR_CanvasText>())
    {
        canvas = GetComponentInParent<VorunEngine::Canvas>();
        // A null camera tells the queries that the text's world coordinates are already screen
        // pixels. If no canvas is found above the text, `eventCamera` keeps the value it had.
        if (canvas != nullptr)
            eventCamera = canvas->get_renderMode() == kSelectionOverlayRenderMode ? nullptr : canvas->get_worldCamera();
    }
    else
        eventCamera = VorunEngine::Camera::get_main();
}

void TextSelectionEventSource::LateUpdate()
{
    // Leaving here keeps the last indices. A pointer that leaves the rectangle and returns to the
    // same word raises no second word event; it has to reach another word first.
    if (!QLR_TextQueries::PointInRectTransform(NotNull(text)->get_rectTransform(), Input::get_mousePosition(),
                                               eventCamera))
        return;
    Quillo::QLR_TextInfo* layout = text->get_textInfo();

    const int32_t ci = QLR_TextQueries::CharacterAt(text, Input::get_mousePosition(), eventCamera, true);
    // A miss does not clear the last index either: going from character 2 to a gap and back raises
    // nothing, while 2, 3, 2 raises three events.
    if (ci != -1 && ci != lastCharacter)
    {
        // Recorded before the event is raised, and also when there is no event to raise, so a
        // handler that throws is not called again for the same character on the next frame.
        lastCharacter = ci;
        const Quillo::QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, ci);
        const auto character = static_cast<char16_t>(c.character);
        // An element that is neither a sprite nor a character raises nothing, though its index now
        // counts as the last one.
        if (c.elementType == kSpriteElement)
        {
            if (onSpritePicked != nullptr)
                onSpritePicked->Invoke(character, ci);
        }
        else if (c.elementType == kCharacterElement && onCharacterPicked != nullptr)
            onCharacterPicked->Invoke(character, ci);
    }

    // Words have a last index of their own, so moving within a word can raise character events
    // without repeating the word event.
    const int32_t w = QLR_TextQueries::WordAt(text, Input::get_mousePosition(), eventCamera);
    if (w != -1 && w != lastWord)
    {
        lastWord = w;
        Quillo::QLR_WordInfo& word = TorvicArrayAt(layout->wordInfo, w);
        if (onWordPicked != nullptr)
            onWordPicked->Invoke(word.GetText(), word.firstCharacterIndex, word.characterCount);
    }

    const int32_t l = QLR_TextQueries::LineAt(text, Input::get_mousePosition(), eventCamera);
    if (l != -1 && l != lastLine)
    {
        lastLine = l;
        const Quillo::QLR_LineInfo& line = TorvicArrayAt(layout->lineInfo, l);
        const int32_t n = line.characterCount, f = line.firstCharacterIndex;
        // The text has the line's full count from the start, filled with zero units, and the loop
        // also stops at the end of the character array. With n = 5, f = 8 and an array of 11,
        // three units are copied and two stay zero.
        std::u16string units(static_cast<size_t>(n), u'\0');
        for (int32_t j = 0; j < n && f + j < TorvicArrayLength(layout->characterInfo); ++j)
            units[static_cast<size_t>(j)] =
                static_cast<char16_t>(TorvicArrayAt(layout->characterInfo, f + j).character);
        // The arguments are the text, its first index and its count, in the same order as for a
        // word, so LogRange can serve both handlers.
        if (onLinePicked != nullptr)
            onLinePicked->Invoke(AppText(units), f, n);
    }

    const int32_t ki = QLR_TextQueries::LinkAt(text, Input::get_mousePosition(), eventCamera);
    if (ki != -1 && ki != lastLink)
    {
        lastLink = ki;
        Quillo::QLR_LinkInfo& link = TorvicArrayAt(layout->linkInfo, ki);
        // A link is passed as its identifier, its text and its index in the link list; unlike the
        // word and line events, it gives no character range.
        if (onLinkPicked != nullptr)
            onLinkPicked->Invoke(link.GetId(), link.GetText(), ki);
    }
}

// Pairs with OnDisable, so a disabled logger hears nothing and a logger enabled again is
// subscribed once, not twice.
void TextSelectionEventLogger::OnEnable() { ListenToAll(this, true); }

void TextSelectionEventLogger::OnDisable() { ListenToAll(this, false); }

void TextSelectionEventLogger::OnCharacterPicked(char16_t character, int32_t index)
{
    LogElement(u"Character [", character, index);
}

void TextSelectionEventLogger::OnSpritePicked(char16_t character, int32_t index)
{
    LogElement(u"Sprite [", character, index);
}

void TextSelectionEventLogger::OnWordPicked(TorvicString* word, int32_t first, int32_t count)
{
    LogRange(u"Word [", word, first, count);
}

void TextSelectionEventLogger::OnLinePicked(TorvicString* line, int32_t first, int32_t count)
{
    LogRange(u"Line [", line, first, count);
}

// Link 0 with the identifier "a" and the text "more" gives "Link 0 with id [a] and text [more]
// followed."
void TextSelectionEventLogger::OnLinkPicked(TorvicString* identifier, TorvicString* text, int32_t index)
{
    LogUnits(u"Link " + NumberText(index) + u" with id [" + UnitsOf(identifier) + u"] and text [" + UnitsOf(text) +
             u"] followed.");
}

namespace
{
// Instances of the three-argument definition over all their arguments, so that their listeners'
// calls take the code of the declared instance with value types where these have them.
using Event3 = VorunEngine::Events::GenericDefinitionOf<VorunEngine::Events::VorunEventOf, 3>;
using CharacterEventBase = VorunEngine::Events::VorunEventOf<char16_t, int32_t>;
using RangeEventBase = TorvicInstanceBase<Event3, TorvicString*, int32_t, int32_t>;
using LinkEventBase = TorvicInstanceBase<Event3, TorvicString*, TorvicString*, int32_t>;
} // namespace

// Describes an event class as a serializable class nested in the source, with an empty namespace
// of its own. The event type must have a Construct method, which becomes its managed constructor.
#define VORUN_PICKED_EVENT_CLASS(Event, Base, Name)                                                                    \
    TORVIC_CLASS(kDemoScriptAssembly, Event, Base, "", Name, kTorvicTypeNestedPublic | kTorvicTypeSerializable)        \
    {                                                                                                                  \
        NestedIn<TextSelectionEventSource>();                                                                          \
        Constructor<&Event::Construct>();                                                                              \
    }
// The base given here decides the arguments of Invoke and of the callbacks: characters and sprites
// share one, words and lines another, and the link event has its own. Changing a base means
// changing the handler's parameters with it.
VORUN_PICKED_EVENT_CLASS(TextCharacterPickedEvent, CharacterEventBase, "CharacterPickedEvent")
VORUN_PICKED_EVENT_CLASS(TextSpritePickedEvent, CharacterEventBase, "SpritePickedEvent")
VORUN_PICKED_EVENT_CLASS(TextWordPickedEvent, RangeEventBase, "WordPickedEvent")
VORUN_PICKED_EVENT_CLASS(TextLinePickedEvent, RangeEventBase, "LinePickedEvent")
VORUN_PICKED_EVENT_CLASS(TextLinkPickedEvent, LinkEventBase, "LinkPickedEvent")
#undef VORUN_PICKED_EVENT_CLASS

TORVIC_CLASS(kDemoScriptAssembly, TextSelectionEventSource, VorunEngine::MonoBehaviour, "Demo",
             "TextSelectionEventSource", kTorvicTypePublic)
{
    using S = TextSelectionEventSource;
    Constructor<&S::Construct>();
    // The five events carry no flags, so they are public and take part in serialization.
    Field("onCharacterPicked", &S::onCharacterPicked);
    Field("onSpritePicked", &S::onSpritePicked);
    Field("onWordPicked", &S::onWordPicked);
    Field("onLinePicked", &S::onLinePicked);
    Field("onLinkPicked", &S::onLinkPicked);
    // What follows is run-time state and stays out of serialization: Awake finds the text, camera
    // and canvas again, and Construct sets the last indices.
    Field("text", &S::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("eventCamera", &S::eventCamera, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("canvas", &S::canvas, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("lastLink", &S::lastLink, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("lastCharacter", &S::lastCharacter, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("lastWord", &S::lastWord, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("lastLine", &S::lastLine, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&S::get_onCharacterPicked>("get_onCharacterPicked");
    Method<&S::set_onCharacterPicked>("set_onCharacterPicked");
    Method<&S::get_onSpritePicked>("get_onSpritePicked");
    Method<&S::set_onSpritePicked>("set_onSpritePicked");
    Method<&S::get_onWordPicked>("get_onWordPicked");
    Method<&S::set_onWordPicked>("set_onWordPicked");
    Method<&S::get_onLinePicked>("get_onLinePicked");
    Method<&S::set_onLinePicked>("set_onLinePicked");
    Method<&S::get_onLinkPicked>("get_onLinkPicked");
    Method<&S::set_onLinkPicked>("set_onLinkPicked");
    Method<&S::Awake>("Awake", kTorvicMethodPrivate);
    Method<&S::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, TextSelectionEventLogger, VorunEngine::MonoBehaviour, "Demo",
             "TextSelectionEventLogger", kTorvicTypePublic)
{
    using L = TextSelectionEventLogger;
    // Public and serialized, so the source can be assigned in a scene before OnEnable reads it.
    Field("source", &L::source);
    Method<&L::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&L::OnDisable>("OnDisable", kTorvicMethodPrivate);
    // Listen binds the handlers as managed methods through TorvicMethodOf, so a new handler needs
    // an entry here as well as a line in ListenToAll.
    Method<&L::OnCharacterPicked>("OnCharacterPicked");
    Method<&L::OnSpritePicked>("OnSpritePicked");
    Method<&L::OnWordPicked>("OnWordPicked");
    Method<&L::OnLinePicked>("OnLinePicked");
    Method<&L::OnLinkPicked>("OnLinkPicked");
}
} // namespace Managed::Demo

#include "Samples/Demo/Scripts/TextReveals.h"

#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_EventHub.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WordInfo.h"
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed
{
namespace
{
using Quillo::QLR_Text;

constexpr char kFirstText[] = "Place the model on a surface, then tap a step to begin.";
constexpr char kSecondText[] = "Tap again to start over.";

System::Object* Seconds(float seconds)
{
    auto* wait =
        reinterpret_cast<VorunEngine::WaitForSeconds*>(torvic_object_new(TorvicClassOf<VorunEngine::WaitForSeconds>()));
    if (wait == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    wait->Construct(seconds);
    return wait;
}

Quillo::QLR_TextInfo* Rebuilt(QLR_Text* text)
{
    if (text == nullptr)
        TorvicRaiseNullReference();
    TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(text);
    return text->get_textInfo();
}

// The iterator protocol; each routine's MoveNext is its state machine.
struct RevealRoutine : System::Object
{
    int32_t state;
    System::Object* current;

    System::Object* get_Current() { return current; }
    void Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }
    void Dispose() { state = -2; }
    bool Yield(int32_t next, System::Object* wait)
    {
        state = next;
        current = wait;
        return true;
    }
};

struct TypewriterRoutine : RevealRoutine
{
    TypewriterCycle* owner;
    int32_t totalCharacters;
    int32_t shown;
    int32_t counter;

    bool MoveNext()
    {
        QLR_Text* text = owner->text;
        switch (state)
        {
        case 0:
            totalCharacters = Rebuilt(text)->characterCount;
            counter = 0;
            break;
        case 1: break;
        case 2: text->set_text(owner->secondText); return Yield(3, Seconds(1.0f));
        case 3: text->set_text(owner->firstText); return Yield(4, Seconds(1.0f));
        case 4: ++counter; return Yield(1, Seconds(0.05f));
        default: return false;
        }
        shown = counter % (totalCharacters + 1);
        text->set_visibleCharacterLimit(shown);
        if (shown < totalCharacters)
        {
            ++counter;
            return Yield(1, Seconds(0.05f));
        }
        return Yield(2, Seconds(1.0f));
    }
};

struct CharacterRoutine : RevealRoutine
{
    CharacterRevealer* owner;
    QLR_Text* shownText;
    Quillo::QLR_TextInfo* layout;
    int32_t totalCharacters;
    int32_t visibleCount;

    bool MoveNext()
    {
        switch (state)
        {
        case 0:
            layout = Rebuilt(shownText);
            totalCharacters = layout->characterCount;
            visibleCount = 0;
            break;
        case 1: break;
        case 2: visibleCount = 0; return Show();
        default: return false;
        }
        if (owner->textChanged)
        {
            totalCharacters = layout->characterCount;
            owner->textChanged = false;
        }
        if (visibleCount > totalCharacters)
            return Yield(2, Seconds(1.0f));
        return Show();
    }
    bool Show()
    {
        shownText->set_visibleCharacterLimit(visibleCount);
        ++visibleCount;
        return Yield(1, nullptr);
    }
};

struct WordRoutine : RevealRoutine
{
    CharacterRevealer* owner;
    QLR_Text* shownText;
    int32_t totalWords;
    int32_t totalCharacters;
    int32_t counter;
    int32_t currentWord;
    int32_t visibleCount;

    bool MoveNext()
    {
        switch (state)
        {
        case 0:
        {
            Quillo::QLR_TextInfo* layout = Rebuilt(shownText);
            totalWords = layout->wordCount;
            totalCharacters = layout->characterCount;
            counter = 0;
            visibleCount = 0;
            break;
        }
        case 1: break;
        case 2: ++counter; return Yield(1, Seconds(0.1f));
        default: return false;
        }
        currentWord = counter % (totalWords + 1);
        if (currentWord == 0)
            visibleCount = 0;
        else if (currentWord < totalWords)
            visibleCount = TorvicArrayAt(shownText->get_textInfo()->wordInfo, currentWord - 1).lastCharacterIndex + 1;
        else
            visibleCount = totalCharacters;
        shownText->set_visibleCharacterLimit(visibleCount);
        if (visibleCount >= totalCharacters)
            return Yield(2, Seconds(1.0f));
        ++counter;
        return Yield(1, Seconds(0.1f));
    }
};

template <class Routine> Routine* NewReveal()
{
    auto* routine = reinterpret_cast<Routine*>(torvic_object_new(TorvicClassOf<Routine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return routine;
}
} // namespace

void TypewriterCycle::Construct()
{
    firstText = AppText(kFirstText);
    secondText = AppText(kSecondText);
}

void TypewriterCycle::Awake()
{
    text = GetComponent<QLR_Text>();
    text->set_text(firstText);
    text->set_wordWrapping(true);
    text->set_alignment(258);
}

System::Collections::IEnumerator* TypewriterCycle::Start()
{
    auto* routine = NewReveal<TypewriterRoutine>();
    routine->owner = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

void CharacterRevealer::Awake() { text = GetComponent<QLR_Text>(); }

void CharacterRevealer::Start() { StartCoroutine(RevealCharacters(text)); }

void CharacterRevealer::OnEnable() { Listen(true); }

void CharacterRevealer::OnDisable() { Listen(false); }

void CharacterRevealer::OnTextChanged(System::Object*) { textChanged = true; }

void CharacterRevealer::Listen(bool add)
{
    auto* handler = reinterpret_cast<System::Action_1*>(
        torvic_object_new(System::TorvicDelegateClassOver<System::Action_1, System::Object*>()));
    if (handler == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    handler->m_target = this;
    handler->method = TorvicMethodOf<&CharacterRevealer::OnTextChanged>();
    if (add)
        Quillo::QLR_EventHub::TextChanged()->Subscribe(handler);
    else
        Quillo::QLR_EventHub::TextChanged()->Unsubscribe(handler);
}

System::Collections::IEnumerator* CharacterRevealer::RevealCharacters(QLR_Text* shown)
{
    auto* routine = NewReveal<CharacterRoutine>();
    routine->owner = this;
    routine->shownText = shown;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

System::Collections::IEnumerator* CharacterRevealer::RevealWords(QLR_Text* shown)
{
    auto* routine = NewReveal<WordRoutine>();
    routine->owner = this;
    routine->shownText = shown;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

namespace
{
template <class Routine> void DescribeReveal(TorvicClassBuilder<Routine>& c)
{
    c.template Implements<System::Collections::IEnumerator>();
    c.template Implements<System::IDisposable>();
    c.Field("<>1__state", &Routine::state, kTorvicFieldPrivate);
    c.Field("<>2__current", &Routine::current, kTorvicFieldPrivate);
    c.Field("<>4__this", &Routine::owner, kTorvicFieldPublic);
    c.template Virtual<&Routine::MoveNext>("MoveNext");
    c.template Virtual<&Routine::get_Current>("get_Current");
    c.template Virtual<&Routine::Reset>("Reset");
    c.template Virtual<&Routine::Dispose>("Dispose");
}
} // namespace

TORVIC_CLASS(kDemoScriptAssembly, TypewriterCycle, VorunEngine::MonoBehaviour, "", "TypewriterCycle", kTorvicTypePublic)
{
    Field("firstText", &TypewriterCycle::firstText);
    Field("secondText", &TypewriterCycle::secondText);
    Field("text", &TypewriterCycle::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&TypewriterCycle::Construct>();
    Method<&TypewriterCycle::Awake>("Awake", kTorvicMethodPrivate);
    Method<&TypewriterCycle::Start>("Start", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, CharacterRevealer, VorunEngine::MonoBehaviour, "", "CharacterRevealer",
             kTorvicTypePublic)
{
    Field("text", &CharacterRevealer::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("textChanged", &CharacterRevealer::textChanged, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&CharacterRevealer::Awake>("Awake", kTorvicMethodPrivate);
    Method<&CharacterRevealer::Start>("Start", kTorvicMethodPrivate);
    Method<&CharacterRevealer::OnEnable>("OnEnable", kTorvicMethodPrivate);
    Method<&CharacterRevealer::OnDisable>("OnDisable", kTorvicMethodPrivate);
    Method<&CharacterRevealer::OnTextChanged>("OnTextChanged", kTorvicMethodPrivate);
    Method<&CharacterRevealer::RevealCharacters>("RevealCharacters");
    Method<&CharacterRevealer::RevealWords>("RevealWords");
}

TORVIC_CLASS(kDemoScriptAssembly, TypewriterRoutine, System::Object, "", "<Start>d__4",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<TypewriterCycle>();
    DescribeReveal(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, CharacterRoutine, System::Object, "", "<RevealCharacters>d__7",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<CharacterRevealer>();
    DescribeReveal(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, WordRoutine, System::Object, "", "<RevealWords>d__8",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<CharacterRevealer>();
    DescribeReveal(*this);
}
} // namespace Managed

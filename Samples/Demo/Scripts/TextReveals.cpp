/*
 * Steps a text's visible character limit through hand-written coroutine state machines: each
 * MoveNext call does one step, stores in `state` the case at which the next call resumes and
 * leaves its wait in `current`. A new routine begins at state 0, where the text is rebuilt at once
 * so that its counts are known before the first limit is set. State 1 is the reveal loop, and the
 * higher states are pauses and restarts. The scripts fetch their text and create the routines;
 * `textChanged` is the one flag that an event handler passes to a running routine.
 */
#include "Samples/Demo/Scripts/TextReveals.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/TextScriptRoutines.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WordInfo.h"

namespace Managed::Demo
{
namespace
{
using Quillo::QLR_Text;

constexpr char kFirstText[] = "Place the model on a surface, then tap a step to begin.";
constexpr char kSecondText[] = "Tap again to start over.";

struct TypewriterRoutine : TextScriptRoutine
{
    TypewriterCycle* owner;
    int32_t totalCharacters;
    int32_t shown;
    // Not reset between rounds: the remainder in MoveNext brings the limit back to 0. With 3
    // characters, counters 0 to 3 show 0 to 3 characters and counter 4 shows 0 again.
    int32_t counter;

    bool MoveNext()
    {
        QLR_Text* text = owner->text;
        switch (state)
        {
        case 0:
            totalCharacters = RebuildTextNow(text)->characterCount;
            counter = 0;
            break;
        case 1: break;
        // The limit stays at the first text's length through states 2 to 4; the return to state 1
        // is what sets it to 0.
        case 2: text->set_text(owner->secondText); return Yield(3, WaitSeconds(1.0f));
        case 3: text->set_text(owner->firstText); return Yield(4, WaitSeconds(1.0f));
        // Moves the counter past the full length. Without this step state 1 would find the full
        // length again and go back to the pause instead of typing.
        case 4: ++counter; return Yield(1, WaitSeconds(0.05f));
        default: return false;
        }
        // The divisor is at least 1, so an empty text gives 0 without a division by zero and goes
        // straight to the one-second pause.
        shown = counter % (totalCharacters + 1);
        text->set_visibleCharacterLimit(shown);
        if (shown < totalCharacters)
        {
            ++counter;
            return Yield(1, WaitSeconds(0.05f));
        }
        return Yield(2, WaitSeconds(1.0f));
    }
};

struct CharacterRoutine : TextScriptRoutine
{
    CharacterRevealer* owner;
    QLR_Text* shownText;
    // Kept from the first step. Later rebuilds of the text show through the same object, so
    // reading its count again is enough after a change.
    Quillo::QLR_TextInfo* layout;
    int32_t totalCharacters;
    int32_t visibleCount;

    bool MoveNext()
    {
        switch (state)
        {
        case 0:
            layout = RebuildTextNow(shownText);
            totalCharacters = layout->characterCount;
            visibleCount = 0;
            break;
        case 1: break;
        // Goes straight to Show, so a change noted during the pause is taken up one step later, in
        // state 1.
        case 2: visibleCount = 0; return Show();
        default: return false;
        }
        if (owner->textChanged)
        {
            totalCharacters = layout->characterCount;
            owner->textChanged = false;
        }
        // `visibleCount` runs one ahead of the limit in force, because Show raises it after use.
        // With 3 characters the limit 3 gets a frame of its own, then 4 > 3 starts the pause.
        if (visibleCount > totalCharacters)
            return Yield(2, WaitSeconds(1.0f));
        return Show();
    }
    bool Show()
    {
        shownText->set_visibleCharacterLimit(visibleCount);
        ++visibleCount;
        // A null wait resumes the routine on the next frame.
        return Yield(1, nullptr);
    }
};

struct WordRoutine : TextScriptRoutine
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
            Quillo::QLR_TextInfo* layout = RebuildTextNow(shownText);
            totalWords = layout->wordCount;
            totalCharacters = layout->characterCount;
            counter = 0;
            visibleCount = 0;
            break;
        }
        case 1: break;
        // The whole text stays visible for this further 0.1 s, until state 1 wraps the counter to
        // 0.
        case 2: ++counter; return Yield(1, WaitSeconds(0.1f));
        default: return false;
        }
        // The last word's step takes the whole character count, so marks after that word appear
        // too. For "hi all." with 2 words and 7 characters, counters 0, 1 and 2 give the limits 0,
        // 2 and 7.
        currentWord = counter % (totalWords + 1);
        if (currentWord == 0)
            visibleCount = 0;
        else if (currentWord < totalWords)
            visibleCount = TorvicArrayAt(shownText->get_textInfo()->wordInfo, currentWord - 1).lastCharacterIndex + 1;
        else
            visibleCount = totalCharacters;
        shownText->set_visibleCharacterLimit(visibleCount);
        if (visibleCount >= totalCharacters)
            return Yield(2, WaitSeconds(1.0f));
        ++counter;
        return Yield(1, WaitSeconds(0.1f));
    }
};

} // namespace

void TypewriterCycle::Construct()
{
    firstText = AppText(kFirstText);
    secondText = AppText(kSecondText);
}

void TypewriterCycle::Awake()
{
    text = GetComponent<QLR_Text>();
    // An object without a text component raises the managed null reference here. The first text
    // has to be in place before the routine of Start counts its characters.
    VorunEngine::AR::NotNull(text)->set_text(firstText);
    text->set_wordWrapping(true);
    text->set_alignment(258);
}

System::Collections::IEnumerator* TypewriterCycle::Start()
{
    // Nothing is typed yet: the work of state 0 waits for the first MoveNext.
    auto* routine = NewTextScriptRoutine<TypewriterRoutine>(this);
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

void CharacterRevealer::Awake() { text = GetComponent<QLR_Text>(); }

void CharacterRevealer::Start() { StartCoroutine(RevealCharacters(text)); }

// Enabling and disabling each build a handler of their own, so the list has to match them by
// script and method, not by object identity.
void CharacterRevealer::OnEnable() { ListenToTextChanges<&CharacterRevealer::OnTextChanged>(this, true); }

void CharacterRevealer::OnDisable() { ListenToTextChanges<&CharacterRevealer::OnTextChanged>(this, false); }

// The argument is ignored, so a rebuild of another text sets the flag too; that costs the routine
// one more read of its count.
void CharacterRevealer::OnTextChanged(System::Object*) { textChanged = true; }

System::Collections::IEnumerator* CharacterRevealer::RevealCharacters(QLR_Text* shown)
{
    auto* routine = NewTextScriptRoutine<CharacterRoutine>(this);
    routine->shownText = shown;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

// Creates the routine without starting it; the caller steps it or passes it to StartCoroutine, as
// Start does with the character reveal.
System::Collections::IEnumerator* CharacterRevealer::RevealWords(QLR_Text* shown)
{
    auto* routine = NewTextScriptRoutine<WordRoutine>(this);
    routine->shownText = shown;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

TORVIC_CLASS(kDemoScriptAssembly, TypewriterCycle, VorunEngine::MonoBehaviour, "Demo", "TypewriterCycle",
             kTorvicTypePublic)
{
    Field("firstText", &TypewriterCycle::firstText);
    Field("secondText", &TypewriterCycle::secondText);
    Field("text", &TypewriterCycle::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&TypewriterCycle::Construct>();
    Method<&TypewriterCycle::Awake>("Awake", kTorvicMethodPrivate);
    Method<&TypewriterCycle::Start>("Start", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, CharacterRevealer, VorunEngine::MonoBehaviour, "Demo", "CharacterRevealer",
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

// DescribeTextScriptRoutine takes `owner` and MoveNext from the routine itself and the rest from
// TextScriptRoutine, so a new routine must declare those two under these names.
TORVIC_CLASS(kDemoScriptAssembly, TypewriterRoutine, System::Object, "", "<Start>d__4",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<TypewriterCycle>();
    DescribeTextScriptRoutine(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, CharacterRoutine, System::Object, "", "<RevealCharacters>d__7",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<CharacterRevealer>();
    DescribeTextScriptRoutine(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, WordRoutine, System::Object, "", "<RevealWords>d__8",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<CharacterRevealer>();
    DescribeTextScriptRoutine(*this);
}
} // namespace Managed::Demo

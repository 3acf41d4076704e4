/*
 * Loads the text system by giving a text a new number on every step. The two benchmark scripts
 * only create a routine in `Start`; its first step adds and configures the component through the
 * `SetUp` overload for its owner, and each step passes the counter to the matching `Show`.
 * `CounterTextUpdater` does without a routine: it prepares its text in `Awake` and counts in
 * `Update`. The class descriptions at the end register the scripts, their fields and the two
 * routines under the names given there as strings.
 */
#include "Samples/Demo/Scripts/TextUpdateBenchmarks.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/FrameRateCounters.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/textrendering/TextRenderingTextMesh.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/UI/UIText.h"

#include <limits>
#include <string>

namespace Managed::Demo
{
namespace
{
using VorunEngine::TextAnchor;

constexpr char kUiPrefix[] = "The count is ";
constexpr char kEnginePrefix[] = "The count is: ";
// The tag colours only the number, which takes the place of `{0}`.
constexpr char kCountFormat[] = "The count is <#0080ff>{0}</color>";
constexpr char kEngineFontFile[] = "Arial.ttf";
constexpr char kCounterText[] = "000";
constexpr char kCounterFormat[] = "{0}";

// The joined string is a temporary that lives until the end of the full expression, so its pointer
// is still valid while `AppText` runs. The prefix brings its own trailing space: 7 gives "The
// count is 7".
TorvicString* Counted(const char* prefix, int32_t n) { return AppText((prefix + std::to_string(n)).c_str()); }

// Kind 0 on the thousandth frame: the other of the two materials.
void SwapMaterial(Quillo::QLR_Text* text, VorunEngine::Material* defaultMaterial, VorunEngine::Material* alternate)
{
    VorunEngine::Material* shared = TorvicCallVirtual<&Quillo::QLR_Text::get_sharedMaterial>(text);
    // Any material other than the default one leads back to the default, so repeated calls
    // alternate: default to alternate, then alternate to default.
    TorvicCallVirtual<&Quillo::QLR_Text::set_sharedMaterial>(
        text, VorunEngine::Object::op_Equality(shared, defaultMaterial) ? alternate : defaultMaterial);
}

// Adds the component that `Show` later writes to. A kind other than 0 or 1 adds nothing, and
// `Show` skips it too, so the routine just runs through its steps.
void SetUp(UiTextUpdateBenchmark* b)
{
    if (b->textKind == 0)
    {
        auto* text = b->get_gameObject()->AddComponent<Quillo::QLR_CanvasText>();
        b->richText = text;
        // Without an assigned asset the component keeps the font it came with.
        if (b->fontAsset != nullptr)
            text->set_font(b->fontAsset);
        text->set_fontSize(48.0f);
        text->set_alignment(514);
        text->set_extraPadding(true);
        // Read after the font is chosen, as the default material is that of the font in use.
        // `SwapMaterial` compares against it.
        b->defaultMaterial = VorunEngine::AR::NotNull(text->get_font())->material;
        b->alternateMaterial = VorunEngine::Resources::Load<VorunEngine::Material>(AppText(kAlternateUiMaterialPath));
    }
    else if (b->textKind == 1)
    {
        auto* text = b->get_gameObject()->AddComponent<VorunEngine::UI::Text>();
        b->engineText = text;
        if (b->engineFont != nullptr)
            text->set_font(b->engineFont);
        text->set_fontSize(48);
        text->set_alignment(TextAnchor::MiddleCenter);
    }
}

void SetUp(WorldTextUpdateBenchmark* b)
{
    if (b->textKind == 0)
    {
        auto* text = b->get_gameObject()->AddComponent<Quillo::QLR_WorldText>();
        b->richText = text;
        text->set_autoSizeContainer(true);
        if (b->fontAsset != nullptr)
            text->set_font(b->fontAsset);
        text->set_fontSize(48.0f);
        text->set_alignment(514);
        text->set_extraPadding(true);
        // With wrapping off the text stays on one line, however wide the number makes it.
        text->set_wordWrapping(false);
        b->defaultMaterial = VorunEngine::AR::NotNull(text->get_font())->material;
        b->alternateMaterial =
            VorunEngine::Resources::Load<VorunEngine::Material>(AppText(kAlternateWorldMaterialPath));
    }
    else if (b->textKind == 1)
    {
        auto* text = b->get_gameObject()->AddComponent<VorunEngine::TextMesh>();
        b->engineText = text;
        // Unlike the UI variant, a font is needed here in any case, since the renderer below takes
        // its material; hence the fallback to a loaded one.
        VorunEngine::Font* font = b->engineFont != nullptr
                                      ? b->engineFont
                                      : VorunEngine::Resources::Load<VorunEngine::Font>(AppText(kEngineFontFile));
        text->set_font(font);
        // A text mesh draws through the renderer beside it, which needs the material of the same
        // font, or the glyphs would be looked up in the wrong texture.
        VorunEngine::AR::NotNull(b->GetComponent<VorunEngine::Renderer>())
            ->set_sharedMaterial(VorunEngine::AR::NotNull(font)->get_material());
        text->set_fontSize(48);
        text->set_anchor(TextAnchor::MiddleCenter);
    }
}

void Show(UiTextUpdateBenchmark* b, int32_t n)
{
    if (b->textKind == 0)
        b->richText->set_text(Counted(kUiPrefix, n));
    else if (b->textKind == 1)
        reinterpret_cast<VorunEngine::UI::Text*>(b->engineText)->set_text(Counted(kEnginePrefix, n));
}

void Show(WorldTextUpdateBenchmark* b, int32_t n)
{
    // Passes format and number separately instead of building a joined string as the UI variant
    // does. Values up to 999 are exact as floats.
    if (b->textKind == 0)
        b->richText->AssignFormattedText(AppText(kCountFormat), static_cast<float>(n));
    else if (b->textKind == 1)
        reinterpret_cast<VorunEngine::TextMesh*>(b->engineText)->set_text(Counted(kEnginePrefix, n));
}
} // namespace

// A coroutine written as a state machine: `state` says where to resume. 0 is the first step, 1 the
// step after a shown number, 2 the step after the closing yield, and -1 the end, from which
// further calls keep returning false.
template <class Owner> bool TextUpdateRoutine<Owner>::MoveNext()
{
    switch (state)
    {
    case 0:
        // Setup happens in the first step, which then goes on to show 0 at once.
        SetUp(owner);
        counter = 0;
        break;
    case 1: ++counter; break;
    case 2: state = -1; return false;
    default: return false;
    }
    // The limit itself is still shown: a limit of N gives the N + 1 numbers from 0 to N, then one
    // last yield before the routine ends.
    if (counter > kTextUpdateFrames)
        return Yield(2, nullptr);
    const int32_t n = counter % 1000;
    Show(owner, n);
    // Comes after `Show`, so 999 is already set when the material changes. Only kind 0 has the two
    // materials; `richText` isn't set for the others.
    if (owner->textKind == 0 && n == 999)
        SwapMaterial(owner->richText, owner->defaultMaterial, owner->alternateMaterial);
    return Yield(1, nullptr);
}

// Only creates the routine with this script as its owner; no component is added until the first
// `MoveNext`.
System::Collections::IEnumerator* UiTextUpdateBenchmark::Start()
{
    return reinterpret_cast<System::Collections::IEnumerator*>(
        NewTextScriptRoutine<TextUpdateRoutine<UiTextUpdateBenchmark>>(this));
}

System::Collections::IEnumerator* WorldTextUpdateBenchmark::Start()
{
    return reinterpret_cast<System::Collections::IEnumerator*>(
        NewTextScriptRoutine<TextUpdateRoutine<WorldTextUpdateBenchmark>>(this));
}

void CounterTextUpdater::Awake()
{
    VorunEngine::GameObject* object = get_gameObject();
    if (useUiVariant)
    {
        // A text already on the object is reused, so its other settings stay; one is added only if
        // there is none.
        text = object->GetComponent<Quillo::QLR_CanvasText>();
        if (text == nullptr)
            text = object->AddComponent<Quillo::QLR_CanvasText>();
    }
    else
    {
        text = object->GetComponent<Quillo::QLR_WorldText>();
        if (text == nullptr)
            text = object->AddComponent<Quillo::QLR_WorldText>();
    }
    // The font is set before the material, so that the material loaded next is the one that stays
    // in effect.
    text->set_font(VorunEngine::Resources::Load<Quillo::QLR_FontAsset>(AppText(kReadoutFontPath)));
    TorvicCallVirtual<&Quillo::QLR_Text::set_sharedMaterial>(
        text, VorunEngine::Resources::Load<VorunEngine::Material>(AppText(kReadoutMaterialPath)));
    text->set_fontSize(120.0f);
    text->set_text(AppText(kCounterText));
    constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    // Measured without limits on width or height, after font, size and text are set, since all
    // three decide the result. "000" reserves room for three digits, the longest count shown.
    text->get_rectTransform()->set_sizeDelta(text->GetPreferredSize(kUnlimited, kUnlimited));
}

void CounterTextUpdater::Update()
{
    if (paused)
        return;
    // Shows first and counts afterwards, so the first update shows 0. Only the displayed value
    // wraps: a counter of 1234 shows as 234. While paused the counter stands still and later goes
    // on from the same value.
    text->AssignFormattedText(AppText(kCounterFormat), static_cast<float>(counter % 1000));
    ++counter;
}

namespace
{
// Shared by both benchmarks, so they must keep the same member names. The components and materials
// are left out of serialization because `SetUp` fills them at run time.
template <class Benchmark> void DescribeBenchmark(TorvicClassBuilder<Benchmark>& c)
{
    c.Field("textKind", &Benchmark::textKind);
    c.Field("fontAsset", &Benchmark::fontAsset);
    c.Field("engineFont", &Benchmark::engineFont);
    c.Field("richText", &Benchmark::richText, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    c.Field("engineText", &Benchmark::engineText, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    c.Field("defaultMaterial", &Benchmark::defaultMaterial, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    c.Field("alternateMaterial", &Benchmark::alternateMaterial, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    // `template` is required because the type of `c` depends on `Benchmark`; without it the `<`
    // would be read as a comparison.
    c.template Method<&Benchmark::Start>("Start", kTorvicMethodPrivate);
}

template <class Routine> void DescribeUpdateRoutine(TorvicClassBuilder<Routine>& c)
{
    // Registers the part common to the text routines first; only the counter is added here.
    DescribeTextScriptRoutine(c);
    c.Field("<counter>5__1", &Routine::counter, kTorvicFieldPrivate);
}

using UiUpdateRoutine = TextUpdateRoutine<UiTextUpdateBenchmark>;
using WorldUpdateRoutine = TextUpdateRoutine<WorldTextUpdateBenchmark>;
} // namespace

TORVIC_CLASS(kDemoScriptAssembly, UiTextUpdateBenchmark, VorunEngine::MonoBehaviour, "Demo", "UiTextUpdateBenchmark",
             kTorvicTypePublic)
{
    DescribeBenchmark(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, WorldTextUpdateBenchmark, VorunEngine::MonoBehaviour, "Demo",
             "WorldTextUpdateBenchmark", kTorvicTypePublic)
{
    DescribeBenchmark(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, UiUpdateRoutine, System::Object, "", "<Start>d__7",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    // Both routines are registered under the same name, and nesting each in its own script class
    // keeps them apart.
    NestedIn<UiTextUpdateBenchmark>();
    DescribeUpdateRoutine(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, WorldUpdateRoutine, System::Object, "", "<Start>d__7",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<WorldTextUpdateBenchmark>();
    DescribeUpdateRoutine(*this);
}

TORVIC_CLASS(kDemoScriptAssembly, CounterTextUpdater, VorunEngine::MonoBehaviour, "Demo", "CounterTextUpdater",
             kTorvicTypePublic)
{
    Field("useUiVariant", &CounterTextUpdater::useUiVariant);
    Field("paused", &CounterTextUpdater::paused);
    // `Awake` finds or adds the text on each run, so neither it nor the counter is stored with the
    // script; the two switches above are.
    Field("text", &CounterTextUpdater::text, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("counter", &CounterTextUpdater::counter, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&CounterTextUpdater::Awake>("Awake", kTorvicMethodPrivate);
    Method<&CounterTextUpdater::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo

// Builds tween argument tables from arbitrary bytes: vocabulary keys in any letter case with boxed
// values of every kind (numbers, flags, text, engine values, transforms and rect transforms, game
// objects, arrays, enumeration values of both tween classes, none), normalises them, attaches them
// with a kind and a mode to an object of the tests' fake engine, or hands them to an entry point, a
// start from given values or an immediate step, or stops, pauses, resumes and counts by a text,
// and runs five frames. Every failure
// must be a managed exception, caught where the engine catches it: never a native fault or a hang.
#include "Fuzz/FuzzCheck.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/PluginScripts/TweenEngineFakeEngine.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
using namespace TweenTests;
using Managed::TweenEngine;
using Managed::TweenEngine2;
using Object = Managed::System::Object;

// Written in lower case because InRandomCase can only raise letters. The order ties stored inputs
// to keys, so moving entries changes what those inputs do.
constexpr const char* kKeys[] = {
    "tweenid",        "object",      "kind",          "mode",          "label",          "duration",
    "startdelay",     "repeat",      "easing",        "colorproperty", "coordspace",     "uselocal",
    "unscaled",       "onbegin",     "onbeginobject", "onstep",        "onstepargument", "onfinish",
    "onfinishobject", "childcopy",   "lookpoint",     "startvalue",    "toward",         "velocity",
    "location",       "xaxis",       "yaxis",         "zaxis",         "facepath",       "lookahead",
    "waypoints",      "fromcurrent", "magnitude",     "orientation",   "upvector",       "lockaxis",
    "tint",           "red",         "opacity",       "fade",          "soundsource",    "soundclip",
    "loudness",       "playspeed",   "resize",        "withchildren",  "lookduration",   "green",
    "blue",
};
// Ends with a capitalised repeat of an earlier entry and an empty text, so that lookups by kind
// also meet a different letter case and no name at all.
constexpr const char* kKinds[] = {"freevalue", "tint", "sound", "travel",  "resize", "turn",
                                  "jitter",    "kick", "face",  "oneshot", "Travel", ""};
constexpr const char* kModes[] = {"toward", "relative",  "additive",    "location", "orientation", "resize",
                                  "scalar", "vectortwo", "vectorthree", "tint",     "rectangle",   "x"};
// Words and numbers as text, offered for any key whether or not they suit it. The last one,
// 999999999999, is far above the 32-bit limit of 2,147,483,647.
constexpr const char* kTexts[] = {"BackAndForth", "repeat", "2",     "QuadraticInOut", "linear", "32", "_Color",
                                  "World",        "self",   "yaxis", "Moved",          "",       "-1", "999999999999"};

// Walks the input once. Reading past the end gives 0 instead of failing, so a value that was cut
// short is still completed; loops ask Empty to stop early.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    bool Empty() const { return at >= size; }
    // Four bytes, lowest first, become the bit pattern: 00 00 80 3F is 1.0. Every pattern is
    // possible, including infinities and values that are not numbers. The memcpy reinterprets the
    // bits without breaking the aliasing rules.
    float Float()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(Byte()) << (8 * i);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    template <size_t N> const char* Pick(const char* const (&list)[N]) { return list[Byte() % N]; }
};

Object* Text(const std::string& text)
{
    return reinterpret_cast<Object*>(torvic_string_new_utf8(text.data(), text.size()));
}

// The static type of the argument decides the managed class of the box, so the casts at the call
// sites matter: the same number boxed as float or as double arrives as a different type.
template <class T> Object* Box(T value)
{
    return reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

// Braces evaluate their elements from left to right, so x, y and z take their bytes in that order.
// Passing the three reads as function arguments would leave the order to the compiler and make
// stored inputs differ between builds.
Api::Vector3 ReadVector3(Reader& in) { return {in.Float(), in.Float(), in.Float()}; }

// Half of the time a plain fake object's transform, otherwise a RectTransform put in place of the
// one its owner was made with, so the code under test meets both kinds behind the same pointer
// type.
Api::Transform* SomeTransform(Reader& in)
{
    if (in.Byte() % 2 == 0)
        return MakeObject(ReadVector3(in)).transform;
    auto* rect = NewManaged<Api::RectTransform>();
    FakeObject& owner = MakeObject(ReadVector3(in));
    ReplaceTransform(owner, rect);
    return rect;
}

// Turns one selector byte and the bytes after it into a boxed value, without regard to the key it
// will be stored under, so mismatched types are the usual case. The own object is the tween's
// target, which lets a table refer back to the object it runs on.
Object* ReadValue(Reader& in, Api::GameObject* own)
{
    switch (in.Byte() % 18)
    {
    case 0: return nullptr;
    case 1: return Box(static_cast<int32_t>(in.Byte()) - 8);
    case 2: return Box(static_cast<double>(in.Float()));
    case 3: return Box(in.Float());
    case 4: return Box(in.Byte() % 2 == 1);
    case 5: return Text(in.Pick(kTexts));
    case 6: return Box(Api::Vector2{in.Float(), in.Float()});
    case 7: return Box(ReadVector3(in));
    case 8: return Box(Api::Color{in.Float(), in.Float(), in.Float(), in.Float()});
    case 9: return Box(Api::Rect{in.Float(), in.Float(), in.Float(), in.Float()});
    case 10: return reinterpret_cast<Object*>(SomeTransform(in));
    case 11: return reinterpret_cast<Object*>(in.Byte() % 2 == 0 ? own : MakeObject().gameObject);
    // 0 to 4 points, so paths too short to be curves, or empty, are tried.
    case 12:
    {
        auto* points = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::Vector3>(in.Byte() % 5);
        for (int32_t i = 0; i < TorvicArrayLength(points); ++i)
            TorvicArrayAt(points, i) = ReadVector3(in);
        return reinterpret_cast<Object*>(points);
    }
    // 0 to 3 entries, with about a quarter of them null, to reach code that walks a path of
    // transforms.
    case 13:
    {
        auto* transforms = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::Transform*>(in.Byte() % 4);
        for (int32_t i = 0; i < TorvicArrayLength(transforms); ++i)
            TorvicArrayAt(transforms, i) = in.Byte() % 4 == 0 ? nullptr : SomeTransform(in);
        return reinterpret_cast<Object*>(transforms);
    }
    case 14:
    {
        auto* items = Managed::System::Collections::Generic::TorvicNewArrayOf<Object*>(in.Byte() % 3);
        return reinterpret_cast<Object*>(items);
    }
    // The two enumeration types come from different tween classes, and the choice does not look at
    // which class is being run, so either class can be handed the other's type.
    case 15: return Box(static_cast<TweenEngine::LoopMode>(in.Byte() % 4));
    case 16: return Box(static_cast<TweenEngine2::EaseKind>(in.Byte() % 34));
    default: return Box(static_cast<Api::Space>(in.Byte() % 3));
    }
}

// Bit i % 8 of the mask raises letter i, so the pattern repeats every eight letters: mask 0x01
// turns "startdelay" into "StartdelAy". A mask of 0 leaves the key as it was.
std::string InRandomCase(Reader& in, const char* key)
{
    std::string text = key;
    const uint8_t mask = in.Byte();
    for (size_t i = 0; i < text.size(); ++i)
        if ((mask >> (i % 8)) & 1)
            text[i] = static_cast<char>(text[i] >= 'a' && text[i] <= 'z' ? text[i] - 'a' + 'A' : text[i]);
    return text;
}

using Table = Managed::System::Collections::Hashtable;
// The signature shared by every entry of the list below. Where an entry point has overloads, this
// type is what selects the one taking an object and a table.
template <class Engine> using TableForm = void (*)(Api::GameObject*, Table*);

// Every table form: the entry points, the starts from given values and the immediate steps.
template <class Engine>
constexpr TableForm<Engine> kTableForms[] = {
    &Engine::TintTo,
    &Engine::TintFrom,
    &Engine::FadeToLevel,
    &Engine::FadeFromLevel,
    &Engine::AnimateValue,
    &Engine::SoundTo,
    &Engine::SoundFrom,
    &Engine::SoundOneShot,
    &Engine::FaceTo,
    &Engine::FaceFrom,
    &Engine::TravelTo,
    &Engine::TravelFrom,
    &Engine::TravelAdditive,
    &Engine::TravelRelative,
    &Engine::ResizeTo,
    &Engine::ResizeFrom,
    &Engine::ResizeAdditive,
    &Engine::ResizeRelative,
    &Engine::TurnTo,
    &Engine::TurnFrom,
    &Engine::TurnAdditive,
    &Engine::TurnRelative,
    &Engine::JitterLocation,
    &Engine::JitterResize,
    &Engine::JitterOrientation,
    &Engine::KickLocation,
    &Engine::KickOrientation,
    &Engine::KickResize,
    &Engine::FadeStep,
    &Engine::ColorStep,
    &Engine::AudioStep,
    &Engine::RotateStep,
    &Engine::ScaleStep,
    &Engine::MoveStep,
    &Engine::LookStep,
};

// Stop, pause, resume and count by a kind text or a label, on the object or over all tweens.
template <class Engine> void Control(Reader& in, FakeObject& target)
{
    // The text and the flag are read before the operation is chosen, even for operations that use
    // neither, so the bytes consumed here do not depend on the choice. Launch calls this inside
    // its try, which handles any managed exception.
    auto* text = reinterpret_cast<TorvicString*>(Text(InRandomCase(in, in.Pick(kKinds))));
    const bool withChildren = in.Byte() % 2 == 1;
    switch (in.Byte() % 10)
    {
    case 0: Engine::StopTweens(target.gameObject, text, withChildren); break;
    case 1: Engine::StopTweens(text); break;
    case 2: Engine::StopTweensNamed(target.gameObject, text, withChildren); break;
    case 3: Engine::PauseTweens(target.gameObject, text, withChildren); break;
    case 4: Engine::PauseTweens(text); break;
    case 5: Engine::ResumeTweens(target.gameObject, text, withChildren); break;
    case 6: Engine::ResumeTweens(); break;
    case 7: (void)Engine::CountTweens(text); break;
    case 8: (void)Engine::CountTweens(target.gameObject, text); break;
    default: Engine::StopTweens(); break;
    }
}

// Fills a table from the input and then sends it one of three ways: to a table form, to Control,
// which ignores it, or through normalising to Attach.
template <class Engine> void Launch(Reader& in, FakeObject& target)
{
    auto* table = reinterpret_cast<Managed::System::Collections::Hashtable*>(
        torvic_object_new(TorvicClassOf<Managed::System::Collections::Hashtable>()));
    const int entries = in.Byte() % 12;
    // At most 11 entries, fewer when the input runs out. set_Item replaces an existing entry, so a
    // key that comes up twice keeps its last value.
    for (int i = 0; i < entries && !in.Empty(); ++i)
    {
        const std::string key = InRandomCase(in, in.Pick(kKeys));
        Object* value = ReadValue(in, target.gameObject);
        table->set_Item(Text(key), value);
    }
    const uint8_t form = in.Byte();
    try
    {
        constexpr size_t kForms = std::size(kTableForms<Engine>);
        // With 35 table forms the byte is taken modulo 37: 0 to 34 choose a form, 35 goes to
        // Control and 36 to Attach. A byte of 72 gives 35, so it ends in Control.
        if (form % (kForms + 2) < kForms)
            return kTableForms<Engine>[form % (kForms + 2)](target.gameObject, table);
        if (form % (kForms + 2) == kForms)
            return Control<Engine>(in, target);
        Managed::System::Collections::Hashtable* normal = Engine::NormalizeArgs(table);
        const char* kind = in.Pick(kKinds);
        const char* mode = in.Pick(kModes);
        // Set after normalising, so these texts replace whatever the random entries had left under
        // the two keys. Kind and mode are picked independently, which gives pairs that do not
        // belong together.
        normal->set_Item(Text("kind"), Text(kind));
        normal->set_Item(Text("mode"), Text(mode));
        Engine::Attach(target.gameObject, normal);
    }
    catch (const TorvicManagedException& e)
    {
        // Only managed exceptions are caught and noted. Anything else leaves this function and
        // ends the run as a failure.
        NoteException(e);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The runtime starts and the fake calls are registered once per process. The engine used for
    // that lives only inside this block, so the global pointer is cleared again before it goes.
    static const bool initialized = []
    {
        if (torvic_init("TORVIC Root Domain", nullptr) == nullptr)
            return false;
        FakeEngine setup;
        g_Engine = &setup;
        InstallFakeEngineCalls();
        g_Engine = nullptr;
        return true;
    }();
    FUZZ_CHECK(initialized);
    FakeEngine engine;
    // Points at a local of this call, so it has to be cleared before returning.
    g_Engine = &engine;
    torvic_class_init(TorvicClassOf<TweenEngine>());
    torvic_class_init(TorvicClassOf<TweenEngine2>());
    // The registries are static and outlive a single input. Clearing them, after the classes are
    // initialised, keeps tweens of an earlier run from being found by this one.
    TweenEngine::registry->Clear();
    TweenEngine2::registry->Clear();

    Reader in{data, size};
    FakeObject& target = MakeObject(ReadVector3(in));
    target.hasRigidbody = in.Byte() % 4 == 0;
    // Children for the colour forms and the stops with children.
    if (in.Byte() % 2 == 0)
        target.children = {&MakeObject(), &MakeObject()};
    // One to three launches on the same target, each with either class, so a later one can stop,
    // pause or replace what an earlier one began, and tweens of both classes can share the object.
    const int launches = 1 + in.Byte() % 3;
    for (int i = 0; i < launches && !in.Empty(); ++i)
    {
        if (in.Byte() % 2 == 0)
            Launch<TweenEngine>(in, target);
        else
            Launch<TweenEngine2>(in, target);
    }
    // Five steps of 0.25 add up to 1.25, so short tweens can reach their end while longer ones are
    // still under way at the release below.
    for (int frame = 0; frame < 5; ++frame)
        RunFakeFrame(0.25f);
    // Takes no argument, so it runs while g_Engine still points at this input's engine.
    ReleaseFakeEngine();
    g_Engine = nullptr;
    return 0;
}

/*
 * Managed wrappers around engine-side objects: curves, gradients, rectangle offsets and the boot
 * configuration. For the first three, Construct calls Init to have the engine set up its half,
 * later calls pass the wrapper to engine functions, and the finaliser calls Cleanup. A RectOffset
 * built over a style's offsets is the exception: it skips both Init and Cleanup. BootConfigData
 * only holds a pointer it is given. Calls go through static slots typed as the engine functions
 * and matched by signature text, and the blocks at the end register types, fields and methods with
 * the runtime.
 */
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/internals/SharedInternalsFormatUtility.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// The base finaliser runs after Cleanup, also when Cleanup raises; the exception is raised again.
template <class Handle> void CleanupThenFinalize(Handle& handle)
{
    // Both paths reach the base finaliser exactly once: the catch block for a failed Cleanup, the
    // last line for a normal one.
    try
    {
        handle.Cleanup();
    }
    catch (...)
    {
        // The qualified name is needed: a plain Finalize call would pick the wrapper's own, which
        // calls this template again without end.
        handle.System::Object::Finalize();
        // A bare throw passes on the same exception object. Should the base finaliser itself
        // raise, that exception leaves instead and this line is not reached.
        throw;
    }
    handle.System::Object::Finalize();
}
} // namespace

void AnimationCurve::ConstructWithKeys(TorvicArrayOf<Keyframe>* keys) { Init(keys); }

// Shares the engine entry of the keyed constructor, with null standing for no keys given.
void AnimationCurve::Construct() { Init(nullptr); }

// Takes the wrapper itself, not a handle, so it has to run before any call that needs the engine's
// curve.
void AnimationCurve::Init(TorvicArrayOf<Keyframe>* keys)
{
    static std::atomic<void (*)(AnimationCurve*, TorvicArrayOf<Keyframe>*)> slot;
    TorvicInternalCall(slot, "VorunEngine.AnimationCurve::Init(VorunEngine.Keyframe[])")(this, keys);
}

void AnimationCurve::Cleanup()
{
    static std::atomic<void (*)(AnimationCurve*)> slot;
    TorvicInternalCall(slot, "VorunEngine.AnimationCurve::Cleanup()")(this);
}

// Runs the engine's Cleanup first, while the wrapper's fields are still in place, and the base
// finaliser after it.
void AnimationCurve::Finalize() { CleanupThenFinalize(*this); }

float AnimationCurve::Evaluate(float time)
{
    static std::atomic<float (*)(AnimationCurve*, float)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AnimationCurve::Evaluate(System.Single)")(this, time);
}

// Each call asks the engine again; no key array is kept on this side, so code that reads many keys
// should hold on to the result.
TorvicArrayOf<Keyframe>* AnimationCurve::GetKeys()
{
    static std::atomic<TorvicArrayOf<Keyframe>* (*)(AnimationCurve*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AnimationCurve::GetKeys()")(this);
}

void AnimationCurve::SetKeys(TorvicArrayOf<Keyframe>* keys)
{
    static std::atomic<void (*)(AnimationCurve*, TorvicArrayOf<Keyframe>*)> slot;
    TorvicInternalCall(slot, "VorunEngine.AnimationCurve::SetKeys(VorunEngine.Keyframe[])")(this, keys);
}

void AnimationCurve::set_preWrapMode(WrapMode value)
{
    static std::atomic<void (*)(AnimationCurve*, WrapMode)> slot;
    TorvicInternalCall(slot, "VorunEngine.AnimationCurve::set_preWrapMode(VorunEngine.WrapMode)")(this, value);
}

// Separate from the setter above because a curve has one mode for times before its first key and
// another for times after its last.
void AnimationCurve::set_postWrapMode(WrapMode value)
{
    static std::atomic<void (*)(AnimationCurve*, WrapMode)> slot;
    TorvicInternalCall(slot, "VorunEngine.AnimationCurve::set_postWrapMode(VorunEngine.WrapMode)")(this, value);
}

void Gradient::Construct() { Init(); }

void Gradient::Init()
{
    static std::atomic<void (*)(Gradient*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Gradient::Init()")(this);
}

void Gradient::Cleanup()
{
    static std::atomic<void (*)(Gradient*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Gradient::Cleanup()")(this);
}

void Gradient::Finalize() { CleanupThenFinalize(*this); }

void RectOffset::Construct() { Init(); }

// Makes no Init call: the offsets already exist. A non-null style also marks the object as not
// owning them, which Finalize depends on; with a null style the finaliser would run Cleanup on the
// given pointer.
void RectOffset::ConstructOver(System::Object* style, void* offsets)
{
    sourceStyle = style;
    nativeOffsets = offsets;
}

void RectOffset::Init()
{
    static std::atomic<void (*)(RectOffset*)> slot;
    TorvicInternalCall(slot, "VorunEngine.RectOffset::Init()")(this);
}

void RectOffset::Cleanup()
{
    static std::atomic<void (*)(RectOffset*)> slot;
    TorvicInternalCall(slot, "VorunEngine.RectOffset::Cleanup()")(this);
}

void RectOffset::Finalize()
{
    // No source style means the offsets were made by Init and are this object's to clean up.
    // Otherwise they came with the style, and running Cleanup would act on offsets this object
    // does not own, so only the base finaliser runs.
    if (sourceStyle == nullptr)
        CleanupThenFinalize(*this);
    else
        System::Object::Finalize();
}

// Writes a getter and a setter for one side. The name is pasted into the method and turned into
// text for the signature, so left gives get_left and "VorunEngine.RectOffset::get_left()". Each
// generated function has its own static slot, so the sides never share a function pointer.
#define VORUN_RECT_OFFSET_MARGIN(name)                                                                                 \
    int32_t RectOffset::get_##name()                                                                                   \
    {                                                                                                                  \
        static std::atomic<int32_t (*)(RectOffset*)> slot;                                                             \
        return TorvicInternalCall(slot, "VorunEngine.RectOffset::get_" #name "()")(this);                              \
    }                                                                                                                  \
    void RectOffset::set_##name(int32_t value)                                                                         \
    {                                                                                                                  \
        static std::atomic<void (*)(RectOffset*, int32_t)> slot;                                                       \
        TorvicInternalCall(slot, "VorunEngine.RectOffset::set_" #name "(System.Int32)")(this, value);                  \
    }
// The argument must be the exact lower-case name, since it ends up both in the engine's signature
// text and in the method names registered below.
VORUN_RECT_OFFSET_MARGIN(left)
VORUN_RECT_OFFSET_MARGIN(right)
VORUN_RECT_OFFSET_MARGIN(top)
VORUN_RECT_OFFSET_MARGIN(bottom)
#undef VORUN_RECT_OFFSET_MARGIN

int32_t RectOffset::get_horizontal()
{
    // The sum of a side pair is asked of the engine and not added up from get_left and get_right
    // here.
    static std::atomic<int32_t (*)(RectOffset*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.RectOffset::get_horizontal()")(this);
}

int32_t RectOffset::get_vertical()
{
    static std::atomic<int32_t (*)(RectOffset*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.RectOffset::get_vertical()")(this);
}

Rect RectOffset::Add(Rect rect)
{
    // The engine function takes rectangles by address: first the input, then the place for the
    // result. Its name differs from the managed method, INTERNAL_CALL_Add against Add, so the text
    // cannot be derived from the method name.
    static std::atomic<void (*)(RectOffset*, Rect*, Rect*)> slot;
    // Zeroed first so that it has a defined value before the engine writes to it. The rect
    // parameter is already this function's own copy, so passing its address does not expose the
    // caller's rectangle.
    Rect result{};
    TorvicInternalCall(slot, "VorunEngine.RectOffset::INTERNAL_CALL_Add(VorunEngine.RectOffset,VorunEngine.Rect&,"
                             "VorunEngine.Rect&)")(this, &rect, &result);
    return result;
}

Rect RectOffset::Remove(Rect rect)
{
    // Same argument order as Add, with the opposite operation chosen by the signature text alone;
    // swapping the two texts would still compile.
    static std::atomic<void (*)(RectOffset*, Rect*, Rect*)> slot;
    Rect result{};
    TorvicInternalCall(slot, "VorunEngine.RectOffset::INTERNAL_CALL_Remove(VorunEngine.RectOffset,VorunEngine.Rect&,"
                             "VorunEngine.Rect&)")(this, &rect, &result);
    return result;
}

TorvicString* RectOffset::ToString()
{
    static constexpr char kFormat[] = "RectOffset (l:{0} r:{1} t:{2} b:{3})";
    // The order must follow the placeholders 0 to 3. Margins of left 1, right 2, top 3 and bottom
    // 4 print as "RectOffset (l:1 r:2 t:3 b:4)".
    const int32_t margins[] = {get_left(), get_right(), get_top(), get_bottom()};
    auto* args = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(4);
    // The formatter takes an array of objects, so each integer is boxed; the limit matches both
    // the array length of 4 and the four margins.
    for (int64_t i = 0; i < 4; ++i)
        TorvicArrayAt(args, i) =
            reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<int32_t>(), &margins[i]));
    return FormatUtility::Format(torvic_string_new_utf8(kFormat, sizeof(kFormat) - 1), args);
}

void BootConfigData::Construct(void* configuration)
{
    // Checked before the field is written, so a wrapper that finished construction has a non-null
    // pointer.
    if (configuration == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "The boot configuration pointer is zero.");
    m_Ptr = configuration;
}

BootConfigData* BootConfigData::WrapBootConfigData(void* configuration)
{
    // Allocation does not run the constructor, so Construct is called by hand. A null
    // configuration therefore raises System.ArgumentException from there, and no wrapper is
    // returned.
    auto* data = reinterpret_cast<BootConfigData*>(torvic_object_new(TorvicClassOf<BootConfigData>()));
    data->Construct(configuration);
    return data;
}

// Sequential layout keeps the fields in their declared order, which matters for an object whose
// wrapper is handed to the engine. Sealed means no managed type can derive from it.
TORVIC_CLASS(kCoreModuleAssembly, AnimationCurve, System::Object, "VorunEngine", "AnimationCurve",
             kCoreModuleClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("nativeCurve", &AnimationCurve::nativeCurve, kTorvicFieldPrivate);
    Constructor<&AnimationCurve::ConstructWithKeys>();
    Constructor<&AnimationCurve::Construct>();
    Method<&AnimationCurve::Init>("Init", kTorvicMethodPrivate);
    Method<&AnimationCurve::Cleanup>("Cleanup", kTorvicMethodPrivate);
    // Without this line the runtime would not know of the finaliser, and Cleanup would not run
    // when the object is collected.
    Finalizer<&AnimationCurve::Finalize>();
    Method<&AnimationCurve::Evaluate>("Evaluate");
    Method<&AnimationCurve::get_keys>("get_keys", kCoreModuleAccessor);
    Method<&AnimationCurve::set_keys>("set_keys", kCoreModuleAccessor);
    Method<&AnimationCurve::GetKeys>("GetKeys", kTorvicMethodPrivate);
    Method<&AnimationCurve::SetKeys>("SetKeys", kTorvicMethodPrivate);
    Method<&AnimationCurve::set_preWrapMode>("set_preWrapMode", kCoreModuleAccessor);
    Method<&AnimationCurve::set_postWrapMode>("set_postWrapMode", kCoreModuleAccessor);
}

// Registered as an enum with named values, so managed code sees the names; the numbers come from
// the C++ enum.
TORVIC_CLASS(kCoreModuleAssembly, WrapMode, System::Enum, "VorunEngine", "WrapMode",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Default", WrapMode::Default);
    Value("Once", WrapMode::Once);
    Value("Loop", WrapMode::Loop);
    Value("PingPong", WrapMode::PingPong);
    Value("ClampForever", WrapMode::ClampForever);
}

TORVIC_CLASS(kCoreModuleAssembly, Gradient, System::Object, "VorunEngine", "Gradient",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Field("m_Ptr", &Gradient::m_Ptr, kTorvicFieldPrivate);
    Constructor<&Gradient::Construct>();
    Method<&Gradient::Init>("Init", kTorvicMethodPrivate);
    Method<&Gradient::Cleanup>("Cleanup", kTorvicMethodPrivate);
    Finalizer<&Gradient::Finalize>();
}

TORVIC_CLASS(kCoreModuleAssembly, RectOffset, System::Object, "VorunEngine", "RectOffset",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Field("nativeOffsets", &RectOffset::nativeOffsets, kTorvicFieldPrivate);
    // Registered as a field of its own because it decides ownership in Finalize.
    Field("sourceStyle", &RectOffset::sourceStyle, kTorvicFieldPrivate);
    Constructor<&RectOffset::Construct>();
    Constructor<&RectOffset::ConstructOver>();
    Method<&RectOffset::Init>("Init", kTorvicMethodPrivate);
    Method<&RectOffset::Cleanup>("Cleanup", kTorvicMethodPrivate);
    Finalizer<&RectOffset::Finalize>();
    Method<&RectOffset::get_left>("get_left", kCoreModuleAccessor);
    Method<&RectOffset::set_left>("set_left", kCoreModuleAccessor);
    Method<&RectOffset::get_right>("get_right", kCoreModuleAccessor);
    Method<&RectOffset::set_right>("set_right", kCoreModuleAccessor);
    Method<&RectOffset::get_top>("get_top", kCoreModuleAccessor);
    Method<&RectOffset::set_top>("set_top", kCoreModuleAccessor);
    Method<&RectOffset::get_bottom>("get_bottom", kCoreModuleAccessor);
    Method<&RectOffset::set_bottom>("set_bottom", kCoreModuleAccessor);
    Method<&RectOffset::get_horizontal>("get_horizontal", kCoreModuleAccessor);
    Method<&RectOffset::get_vertical>("get_vertical", kCoreModuleAccessor);
    Method<&RectOffset::Add>("Add");
    Method<&RectOffset::Remove>("Remove");
    // Registered as virtual so that it overrides the ToString of System.Object and is used when
    // the offsets are printed through an object reference.
    Virtual<&RectOffset::ToString>("ToString");
}

// No finaliser is registered: collecting the wrapper leaves the configuration alone, and its
// lifetime is up to whoever supplied the pointer.
TORVIC_CLASS(kCoreModuleAssembly, BootConfigData, System::Object, "VorunEngine", "BootConfigData", kCoreModuleClass)
{
    Field("m_Ptr", &BootConfigData::m_Ptr, kTorvicFieldPrivate);
    Constructor<&BootConfigData::Construct>();
    Method<&BootConfigData::WrapBootConfigData>("WrapBootConfigData", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine

/*
 * Wraps the engine's native display handles in managed Display objects and passes their size
 * queries on to internal calls. The class initialiser sets up a list holding one display with a
 * null handle; RecreateDisplayList later swaps in a new list, and FireDisplaysUpdated tells the
 * listeners. The list, the main display and the listeners are static state, so both of these
 * methods run the class initialiser before they touch it. Sizes are not stored here: a getter asks
 * the engine on each read.
 */
#include "Managed/EngineApi/core/CoreModuleDisplay.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// A static method runs the class initialiser first, as for any class with one.
void EnsureDisplaysInitialized() { torvic_class_init(TorvicClassOf<Display>()); }

// What the engine writes; 0 by 0 where it writes nothing.
struct Extent
{
    int32_t width = 0;
    int32_t height = 0;
};

// The engine reports both dimensions in one call, so each getter fetches the pair and uses one
// half of it.
Extent RenderingExtent(void* nativeDisplay)
{
    Extent extent;
    Display::GetRenderingExtImpl(nativeDisplay, extent.width, extent.height);
    return extent;
}

Extent SystemExtent(void* nativeDisplay)
{
    Extent extent;
    Display::GetSystemExtImpl(nativeDisplay, extent.width, extent.height);
    return extent;
}

// Allocation and construction are separate steps: the handle is in place only after
// ConstructWithHandle.
Display* NewDisplay(void* handle)
{
    auto* display = reinterpret_cast<Display*>(torvic_object_new(TorvicClassOf<Display>()));
    display->ConstructWithHandle(handle);
    return display;
}
} // namespace

// Running this again resets the class: a new display with a null handle becomes the whole list,
// and the listeners are dropped.
void Display::InitializeStatics()
{
    using System::Collections::Generic::TorvicNewArrayOf;
    s_Displays = TorvicNewArrayOf<Display*>(1);
    TorvicArrayAt(s_Displays, 0) = NewDisplay(nullptr);
    // The main display is the same object as element 0, not a second wrapper of the handle;
    // RecreateDisplayList keeps this rule.
    s_MainDisplay = TorvicArrayAt(s_Displays, 0);
    s_DisplaysChanged = nullptr;
}

void Display::Construct() { nativeDisplay = nullptr; }

void Display::ConstructWithHandle(void* handle) { nativeDisplay = handle; }

int32_t Display::get_renderingWidth() { return RenderingExtent(nativeDisplay).width; }

int32_t Display::get_renderingHeight() { return RenderingExtent(nativeDisplay).height; }

int32_t Display::get_systemWidth() { return SystemExtent(nativeDisplay).width; }

int32_t Display::get_systemHeight() { return SystemExtent(nativeDisplay).height; }

// The z of the input is not read; the z of the result carries the number the engine returns. A
// position of (12.9, 7.2) is passed on as (12, 7).
Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates)
{
    // Start at zero so that an engine call that writes nothing yields position (0, 0).
    int32_t x = 0;
    int32_t y = 0;
    // A pointer far off the screen (a cancelled touch) is beyond Int32.
    const int32_t display = RelativeMouseAtImpl(System::TruncateToInt32(inputMouseCoordinates.x),
                                                System::TruncateToInt32(inputMouseCoordinates.y), x, y);
    return Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(display)};
}

// The parameter is the array of handles, unlike the field of the same name, which is a single
// handle. Display objects of the old list are not changed, so code that still holds one keeps its
// handle.
void Display::RecreateDisplayList(TorvicArrayOf<void*>* nativeDisplay)
{
    // Has to come before the assignments below: an initialiser that ran later would replace the
    // new list with the single null-handle display.
    EnsureDisplaysInitialized();
    if (nativeDisplay == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    const int32_t count = TorvicArrayLength(nativeDisplay);
    // Leaves before either static is assigned, and guarantees that element 0 exists below.
    if (count == 0)
        return;
    using System::Collections::Generic::TorvicNewArrayOf;
    TorvicArrayOf<Display*>* displays = TorvicNewArrayOf<Display*>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(displays, i) = NewDisplay(TorvicArrayAt(nativeDisplay, i));
    // Published only once every element is built, so an exception while building leaves the old
    // list and main display in place.
    s_Displays = displays;
    s_MainDisplay = TorvicArrayAt(displays, 0);
}

void Display::FireDisplaysUpdated()
{
    EnsureDisplaysInitialized();
    if (s_DisplaysChanged != nullptr)
        System::TorvicInvokeDelegate(s_DisplaysChanged);
}

void Display::GetRenderingExtImpl(void* nativeDisplay, int32_t& width, int32_t& height)
{
    // The slot is static, so what is stored in it outlasts the call; each wrapper has its own
    // because each names a different engine function.
    static std::atomic<void (*)(void*, int32_t*, int32_t*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(
        nativeDisplay, &width, &height);
}

void Display::GetSystemExtImpl(void* nativeDisplay, int32_t& width, int32_t& height)
{
    static std::atomic<void (*)(void*, int32_t*, int32_t*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)")(
        nativeDisplay, &width, &height);
}

int32_t Display::RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& relativeX, int32_t& relativeY)
{
    static std::atomic<int32_t (*)(int32_t, int32_t, int32_t*, int32_t*)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)")(
        x, y, &relativeX, &relativeY);
}

// Managed code sees the static fields without the s_ prefix. InitializeStatics is registered as
// the static constructor, which is how torvic_class_init reaches it.
TORVIC_CLASS(kCoreModuleAssembly, Display, System::Object, "VorunEngine", "Display", kCoreModuleClass)
{
    Field("nativeDisplay", &Display::nativeDisplay, kTorvicFieldPrivate);
    StaticField("displays", &Display::s_Displays);
    StaticField("mainDisplay", &Display::s_MainDisplay, kTorvicFieldPrivate);
    StaticField("displaysChanged", &Display::s_DisplaysChanged);
    StaticConstructor<&Display::InitializeStatics>();
    Constructor<&Display::Construct>();
    Constructor<&Display::ConstructWithHandle>();
    Method<&Display::get_renderingWidth>("get_renderingWidth");
    Method<&Display::get_renderingHeight>("get_renderingHeight");
    Method<&Display::get_systemWidth>("get_systemWidth");
    Method<&Display::get_systemHeight>("get_systemHeight");
    Method<&Display::RelativeMouseAt>("RelativeMouseAt");
    Method<&Display::RecreateDisplayList>("RecreateDisplayList", kTorvicMethodPrivate);
    Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated", kTorvicMethodPrivate);
    Method<&Display::GetRenderingExtImpl>("GetRenderingExtImpl", kTorvicMethodPrivate);
    Method<&Display::GetSystemExtImpl>("GetSystemExtImpl", kTorvicMethodPrivate);
    Method<&Display::RelativeMouseAtImpl>("RelativeMouseAtImpl", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, DisplaysChangedHandler, System::MulticastDelegate, "", "DisplaysChangedHandler",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<Display>();
}
} // namespace Managed::VorunEngine

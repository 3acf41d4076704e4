#pragma once
// VorunEngine.Display: the managed list of the device's displays. The engine hands it the native
// handles of its display records through the static "RecreateDisplayList" and announces a change
// through "FireDisplaysUpdated"; a display's sizes come from the engine's internal calls. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Display : System::Object
{
    // The engine's display handle; null is the main screen before the engine published its list.
    void* nativeDisplay;

    // Set by the class initialiser to one display of handle null, which is also mainDisplay.
    static inline TorvicArrayOf<Display*>* s_Displays = nullptr;
    static inline Display* s_MainDisplay = nullptr;
    // Display.DisplaysChangedHandler; null without listeners.
    static inline System::MulticastDelegate* s_DisplaysChanged = nullptr;

    static void InitializeStatics();
    void Construct();
    void ConstructWithHandle(void* handle);

    // Both activate rendering on the display first.
    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    // 0 for the handle null.
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    // (x, y, display index) of a position; this player maps none, so (0, 0, 0).
    static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);

    // A new display per handle, the first being mainDisplay; an empty array keeps the list.
    static void RecreateDisplayList(TorvicArrayOf<void*>* nativeDisplay);
    static void FireDisplaysUpdated();

    static void GetRenderingExtImpl(void* nativeDisplay, int32_t& width, int32_t& height);
    static void GetSystemExtImpl(void* nativeDisplay, int32_t& width, int32_t& height);
    static int32_t RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& relativeX, int32_t& relativeY);
};

// The delegate type of displaysChanged, nested in Display.
struct DisplaysChangedHandler : System::MulticastDelegate
{
};
} // namespace Managed::VorunEngine

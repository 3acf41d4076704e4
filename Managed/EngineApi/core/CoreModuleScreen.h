#pragma once
// VorunEngine.Screen and VorunEngine.Cursor over the engine's screen manager, with the resolution
// record the screen fills. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Resolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;

    int32_t get_width() { return width; }
    int32_t get_height() { return height; }
    // "width x height @ rate Hz" through the shared formatter.
    TorvicString* ToString();
};

struct Screen : System::Object
{
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    // Filled into a zeroed local.
    static Resolution get_currentResolution();
    static void get_currentResolution_Injected(Resolution& ret);
};

enum class CursorLockMode : int32_t
{
    None = 0,
    Locked = 1,
    Confined = 2,
};

struct Cursor : System::Object
{
    static CursorLockMode get_lockState();
};
} // namespace Managed::VorunEngine

#pragma once
// VorunEngine.QualitySettings: the current quality level's values. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct QualitySettings : System::Object
{
    static int32_t get_vSyncCount();
};
} // namespace Managed::VorunEngine

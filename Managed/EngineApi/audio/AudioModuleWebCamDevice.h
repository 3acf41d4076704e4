#pragma once
// VorunEngine.WebCamDevice: the camera description the engine's class table names; it carries no
// managed logic.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct WebCamDevice
{
};
} // namespace Managed::VorunEngine

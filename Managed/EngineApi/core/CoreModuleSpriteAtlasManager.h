#pragma once
// VorunEngine.U2D.SpriteAtlasManager: the managed end of the engine's sprite-atlas requests. The
// engine calls RequestAtlas once per missing atlas tag; it raises atlasRequested with the tag and
// answers whether anyone listened. An exception of a listener travels back to the engine.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine::U2D
{
struct SpriteAtlasManager : System::Object
{
    // The event's delegate, called with the requested tag; null without listeners.
    static inline System::MulticastDelegate* s_AtlasRequested = nullptr;

    static bool RequestAtlas(TorvicString* tag);
};
} // namespace Managed::VorunEngine::U2D

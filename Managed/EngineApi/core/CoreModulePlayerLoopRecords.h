#pragma once
// The managed player-loop records. The engine runs its player loop natively; only the records
// and the update callback type exist here, and no managed operation reads them.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine::Experimental::LowLevel
{
// PlayerLoopSystem.UpdateCallback: no parameters, no result.
struct UpdateCallback : System::MulticastDelegate
{
};

struct PlayerLoopSystem
{
    // Names the system.
    System::Type* type;
    UpdateCallback* updateDelegate;
};

struct PlayerLoopSystemInternal
{
    System::Type* type;
    UpdateCallback* updateDelegate;
};
} // namespace Managed::VorunEngine::Experimental::LowLevel

/*
 * Sets WallClock's epoch in a class initialiser and registers the class, so the epoch holds its
 * value only once that initialiser has run.
 */
#include "Managed/EngineApi/core/CoreModuleWallClock.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
void WallClock::InitializeStatics()
{
    // The epoch's ticks, with the kind bits of a universal time.
    constexpr uint64_t kUnixEpochTicks = 621355968000000000;
    // The kind sits in the top two bits, above the ticks, so this reads back as kind 1.
    constexpr uint64_t kUtcKind = uint64_t{1} << 62;
    s_Epoch = System::DateTime{kUnixEpochTicks | kUtcKind};
}

TORVIC_CLASS(kCoreModuleAssembly, WallClock, System::Object, "VorunEngine", "WallClock", kCoreModuleStaticClass)
{
    StaticField("epoch", &WallClock::s_Epoch, kStaticValue);
    StaticConstructor<&WallClock::InitializeStatics>();
    Method<&WallClock::get_now>("get_now", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine

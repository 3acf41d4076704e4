/*
 * Releases the platform's notification records when their managed wrappers are finalised, and
 * registers the wrappers with the runtime. A finaliser hands its handle to the helper, which calls
 * the engine entry found by its managed signature. The local notification's class also holds a
 * reference date in ticks, which its static constructor sets.
 */
#include "Managed/EngineApi/core/CoreModuleNotifications.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleFinalization.h"

#include <atomic>

namespace Managed::VorunEngine::iOS
{
namespace
{
// 2001-01-01 is day 730485 after 0001-01-01; 86400 seconds of ten million ticks each.
constexpr int64_t kReferenceDateTicks = 730485LL * 86400LL * 10000000LL;
static_assert(kReferenceDateTicks == 631139040000000000LL);
} // namespace

void NotificationHelper::DestroyLocal(void* target)
{
    // The slot is static so that it outlasts the call, and atomic because finalisers run on a
    // thread of their own.
    static std::atomic<void (*)(void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.iOS.NotificationHelper::DestroyLocal(System.IntPtr)")(target);
}

void NotificationHelper::DestroyRemote(void* target)
{
    static std::atomic<void (*)(void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.iOS.NotificationHelper::DestroyRemote(System.IntPtr)")(target);
}

// Until the class initialiser has run, the field still reads 0.
void LocalNotification::InitializeStatics() { s_ReferenceDateTicks = kReferenceDateTicks; }

void LocalNotification::Finalize()
{
    // A null handle is passed on unchecked, since the engine's entry accepts it.
    ReleaseThenFinalize(*this, [this] { NotificationHelper::DestroyLocal(notificationHandle); });
}

void RemoteNotification::Finalize()
{
    ReleaseThenFinalize(*this, [this] { NotificationHelper::DestroyRemote(notificationHandle); });
}

// Clearing the public bit keeps the helper out of the assembly's public types.
TORVIC_CLASS(kCoreModuleAssembly, NotificationHelper, System::Object, "VorunEngine.iOS", "NotificationHelper",
             kCoreModuleStaticClass & ~kTorvicTypePublic)
{
    Method<&NotificationHelper::DestroyLocal>("DestroyLocal");
    Method<&NotificationHelper::DestroyRemote>("DestroyRemote");
}

TORVIC_CLASS(kCoreModuleAssembly, LocalNotification, System::Object, "VorunEngine.iOS", "LocalNotification",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("notificationHandle", &LocalNotification::notificationHandle, kTorvicFieldPrivate);
    StaticField("referenceDateTicks", &LocalNotification::s_ReferenceDateTicks, kTorvicFieldPrivate);
    StaticConstructor<&LocalNotification::InitializeStatics>();
    Finalizer<&LocalNotification::Finalize>();
}

TORVIC_CLASS(kCoreModuleAssembly, RemoteNotification, System::Object, "VorunEngine.iOS", "RemoteNotification",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("notificationHandle", &RemoteNotification::notificationHandle, kTorvicFieldPrivate);
    Finalizer<&RemoteNotification::Finalize>();
}
} // namespace Managed::VorunEngine::iOS

/*
 * Supplies the managed AppDomain type, whose single instance sits in a global and is published
 * with a compare-and-swap. Subscribing and unsubscribing build a new delegate chain and store it
 * in the domain's field with release order. Raising loads that field with acquire order, wraps the
 * exception in an arguments object and invokes the chain with the domain as sender. The assembly
 * list is rebuilt from the runtime's images at each call. The TORVIC_CLASS blocks at the end
 * register the types and their members under managed names.
 */
#include "Platform/Torvic/ClassLibrary/CorlibAppDomain.h"

#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <atomic>

namespace Managed::System
{
namespace
{
// A program static, scanned by the collector.
AppDomain* g_CurrentDomain = nullptr;

// Narrows the result of Combine or Remove to the handler type. Null passes through, since it
// stands for an empty chain.
UnhandledExceptionEventHandler* AsHandler(Delegate* combined)
{
    // An exact class comparison is enough because the handler type is registered as sealed below.
    if (combined != nullptr && combined->klass != TorvicClassOf<UnhandledExceptionEventHandler>())
        TorvicThrow(TorvicClassOf<InvalidCastException>(), "Specified cast is not valid.");
    return reinterpret_cast<UnhandledExceptionEventHandler*>(combined);
}
} // namespace

AppDomain* AppDomain::get_CurrentDomain()
{
    std::atomic_ref<AppDomain*> slot(g_CurrentDomain);
    AppDomain* current = slot.load(std::memory_order_acquire);
    if (current != nullptr)
        return current;
    // Several threads can get here at once and each make an object; the exchange below picks one
    // of them.
    auto* made = reinterpret_cast<AppDomain*>(torvic_object_new(TorvicClassOf<AppDomain>()));
    if (made == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    // A failed exchange loads the winner into current, so the loser returns the published domain
    // and its own object is left to the collector.
    return slot.compare_exchange_strong(current, made, std::memory_order_acq_rel) ? made : current;
}

TorvicArrayOf<Reflection::Assembly*>* AppDomain::GetAssemblies()
{
    // The array size and the loop both use this one local list, so they agree with each other.
    const std::vector<TorvicImage*> images = TorvicLoadedImages();
    auto* assemblies =
        Collections::Generic::TorvicNewArrayOf<Reflection::Assembly*>(static_cast<int32_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i)
        TorvicArrayAt(assemblies, static_cast<int64_t>(i)) = Reflection::Assembly::New(images[i]);
    return assemblies;
}

void AppDomain::add_UnhandledException(UnhandledExceptionEventHandler* value)
{
    // The release store pairs with the acquire load in RaiseUnhandledException, so a raising
    // thread sees a fully built chain.
    std::atomic_ref<UnhandledExceptionEventHandler*>(UnhandledException)
        .store(AsHandler(Delegate::Combine(UnhandledException, value)), std::memory_order_release);
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler* value)
{
    std::atomic_ref<UnhandledExceptionEventHandler*>(UnhandledException)
        .store(AsHandler(Delegate::Remove(UnhandledException, value)), std::memory_order_release);
}

void AppDomain::RaiseUnhandledException(Object* exception, bool isTerminating)
{
    // The field is loaded once: the null test and the call use the same chain even if a handler is
    // added or removed meanwhile.
    UnhandledExceptionEventHandler* handler =
        std::atomic_ref<UnhandledExceptionEventHandler*>(UnhandledException).load(std::memory_order_acquire);
    if (handler == nullptr)
        return;
    auto* args =
        reinterpret_cast<UnhandledExceptionEventArgs*>(torvic_object_new(TorvicClassOf<UnhandledExceptionEventArgs>()));
    if (args == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    // torvic_object_new runs no constructor, so the fields are filled in by hand.
    args->Construct(exception, isTerminating);
    TorvicInvokeDelegate(handler, static_cast<Object*>(this), args);
}

TORVIC_CLASS(kTorvicCorlib, UnhandledExceptionEventArgs, Object, "System", "UnhandledExceptionEventArgs",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("_exception", &UnhandledExceptionEventArgs::_exception, kTorvicFieldPrivate);
    Field("_isTerminating", &UnhandledExceptionEventArgs::_isTerminating, kTorvicFieldPrivate);
    Constructor<&UnhandledExceptionEventArgs::Construct>();
    Method<&UnhandledExceptionEventArgs::get_ExceptionObject>("get_ExceptionObject",
                                                              kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&UnhandledExceptionEventArgs::get_IsTerminating>("get_IsTerminating",
                                                            kTorvicMethodPublic | kTorvicMethodSpecialName);
}

TORVIC_CLASS(kTorvicCorlib, UnhandledExceptionEventHandler, MulticastDelegate, "System",
             "UnhandledExceptionEventHandler", kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSerializable)
{
}

TORVIC_CLASS(kTorvicCorlib, AppDomain, Object, "System", "AppDomain", kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("UnhandledException", &AppDomain::UnhandledException, kTorvicFieldPrivate);
    Method<&AppDomain::get_CurrentDomain>("get_CurrentDomain", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AppDomain::GetAssemblies>("GetAssemblies");
    Method<&AppDomain::add_UnhandledException>("add_UnhandledException",
                                               kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AppDomain::remove_UnhandledException>("remove_UnhandledException",
                                                  kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AppDomain::RaiseUnhandledException>("RaiseUnhandledException", kTorvicMethodPublic);
}
} // namespace Managed::System

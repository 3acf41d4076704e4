/*
 * Turns a transform tween into a stream of value events. A Tween call puts the start value into
 * the transform, stores the end value and starts a TweenEngine2 tween whose table names
 * OnTweenComplete as its callback. While the tween moves the object, Update reports the position;
 * the callback then reports the stored end values, raises Completed and destroys the object or
 * just the component. Construct must run first, because it fills the event fields with shared
 * no-op handlers and raising an empty field throws.
 */
#include "Managed/PluginScripts/ValueTweener.h"

#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstring>

namespace Managed
{
namespace
{
using VorunEngine::Vector3;

constexpr uint32_t kTweenerAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;

TorvicString* TweenerText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Raising an event whose handlers were all removed is the managed null-reference error.
template <class Handler> Handler* Raised(Handler* handlers)
{
    if (handlers == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    return handlers;
}

template <class T> System::Object* BoxedTweenValue(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}
} // namespace

// A delegate may hold several handlers combined into one; the runtime call runs them in the order
// they were added.
void ValueTweener::CompletedHandler::Invoke() { System::TorvicInvokeDelegate(this); }
void ValueTweener::FloatHandler::Invoke(float value) { System::TorvicInvokeDelegate(this, value); }
void ValueTweener::VectorHandler::Invoke(Vector3 value) { System::TorvicInvokeDelegate(this, value); }

void ValueTweener::Construct()
{
    VorunEngine::MonoBehaviour::Construct();
    // The three no-ops are made together, so this one field stands for the whole set.
    if (s_NoCompleted == nullptr)
    {
        s_NoCompleted = NewStaticDelegate<CompletedHandler, &ValueTweener::IgnoreCompleted>();
        s_NoFloat = NewStaticDelegate<FloatHandler, &ValueTweener::IgnoreFloat>();
        s_NoVector = NewStaticDelegate<VectorHandler, &ValueTweener::IgnoreVector>();
    }
    // Starting from a no-op rather than null lets Update and OnTweenComplete raise events nobody
    // has subscribed to.
    Completed = s_NoCompleted;
    FloatChanged = s_NoFloat;
    VectorChanged = s_NoVector;
    destroyGameObjectOnComplete = true;
    // Completion reports both targets whichever kind was tweened, so the unused one needs a
    // defined value: zero until a tween sets it.
    floatTarget = 0.0f;
    vectorTarget = Vector3{};
}

ValueTweener* ValueTweener::Create()
{
    auto* object =
        reinterpret_cast<VorunEngine::GameObject*>(torvic_object_new(TorvicClassOf<VorunEngine::GameObject>()));
    object->Construct(TweenerText("ValueTweener"));
    return object->AddComponent<ValueTweener>();
}

// The new handler joins the no-op already in the field, so removing it later leaves the no-op and
// not null. The field becomes null only when the no-op itself is removed too.
void ValueTweener::add_Completed(CompletedHandler* value) { VorunEngine::CombineIntoDelegateField(Completed, value); }
void ValueTweener::remove_Completed(CompletedHandler* value) { VorunEngine::RemoveFromDelegateField(Completed, value); }
void ValueTweener::add_FloatChanged(FloatHandler* value) { VorunEngine::CombineIntoDelegateField(FloatChanged, value); }
void ValueTweener::remove_FloatChanged(FloatHandler* value)
{
    VorunEngine::RemoveFromDelegateField(FloatChanged, value);
}
void ValueTweener::add_VectorChanged(VectorHandler* value)
{
    VorunEngine::CombineIntoDelegateField(VectorChanged, value);
}
void ValueTweener::remove_VectorChanged(VectorHandler* value)
{
    VorunEngine::RemoveFromDelegateField(VectorChanged, value);
}

// Lays out five key and value pairs for the tween engine. The caller picks the length key:
// "duration" for a time, "velocity" for a speed. TweenFloat(Linear, 2, 10, 1.5) gives xaxis 10,
// duration 1.5, easing "Linear", onfinish "OnTweenComplete" and onfinishobject this game object.
System::Collections::Hashtable* ValueTweener::ArgumentTable(const char* targetKey, System::Object* target,
                                                            const char* lengthKey, float length, EaseKind easing)
{
    // The size here, the list below and the loop bound must agree, so an added pair changes all
    // three.
    TorvicArrayOf<System::Object*>* items = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(10);
    // The easing travels as its enum name, not its number: boxing the value and calling ToString
    // on it turns BounceOut into "BounceOut".
    System::Object* easingName = reinterpret_cast<System::Object*>(
        TorvicCallVirtual<&System::Object::ToString>(reinterpret_cast<System::Object*>(BoxedTweenValue(easing))));
    System::Object* const values[] = {
        reinterpret_cast<System::Object*>(TweenerText(targetKey)),
        target,
        reinterpret_cast<System::Object*>(TweenerText(lengthKey)),
        BoxedTweenValue(length),
        reinterpret_cast<System::Object*>(TweenerText("easing")),
        easingName,
        reinterpret_cast<System::Object*>(TweenerText("onfinish")),
        reinterpret_cast<System::Object*>(TweenerText("OnTweenComplete")),
        reinterpret_cast<System::Object*>(TweenerText("onfinishobject")),
        reinterpret_cast<System::Object*>(get_gameObject()),
    };
    for (int64_t i = 0; i < 10; ++i)
        TorvicArrayAt(items, i) = values[i];
    return TweenEngine2::Hash(items);
}

void ValueTweener::TweenFloat(EaseKind easing, float from, float to, float duration)
{
    VorunEngine::Transform* transform = get_transform();
    Vector3 position = transform->get_position();
    // Only x is replaced. From position (7, 8, 9) with a start of 2 the object goes to (2, 8, 9),
    // and y and z keep their values.
    position.x = from;
    transform->set_position(position);
    floatTarget = to;
    // The table carries only the end value, so the start must already be in the transform when the
    // tween begins.
    TweenEngine2::TravelTo(get_gameObject(), ArgumentTable("xaxis", BoxedTweenValue(to), "duration", duration, easing));
}

void ValueTweener::TweenPosition(EaseKind easing, Vector3 from, Vector3 to, float duration)
{
    get_transform()->set_position(from);
    vectorTarget = to;
    TweenEngine2::TravelTo(get_gameObject(),
                           ArgumentTable("location", BoxedTweenValue(to), "duration", duration, easing));
}

// Update reads the position, not the scale, so during this tween VectorChanged gets the object's
// position; the target scale is reported only at completion.
void ValueTweener::TweenScale(EaseKind easing, Vector3 from, Vector3 to, float duration)
{
    get_transform()->set_localScale(from);
    vectorTarget = to;
    TweenEngine2::ResizeTo(get_gameObject(),
                           ArgumentTable("resize", BoxedTweenValue(to), "duration", duration, easing));
}

void ValueTweener::TweenPositionAtSpeed(EaseKind easing, Vector3 from, Vector3 to, float speed)
{
    get_transform()->set_position(from);
    vectorTarget = to;
    // The same table as TweenPosition, except that the length goes in under "velocity" instead of
    // "duration".
    TweenEngine2::TravelTo(get_gameObject(), ArgumentTable("location", BoxedTweenValue(to), "velocity", speed, easing));
}

void ValueTweener::Stop()
{
    // The tweens are stopped before the object is destroyed, so no completion callback follows and
    // no target is reported.
    TweenEngine2::StopTweens(get_gameObject());
    VorunEngine::Object::Destroy(get_gameObject());
}

void ValueTweener::Update()
{
    const Vector3 position = get_transform()->get_position();
    Raised(FloatChanged)->Invoke(position.x);
    // The position is read afresh, so a FloatChanged handler that moves the object is reflected in
    // the vector reported here.
    Raised(VectorChanged)->Invoke(get_transform()->get_position());
}

// Reports the stored targets rather than the transform, so listeners get the exact end values. A
// fresh tweener after TweenFloat to 10 reports 10, then (0, 0, 0), then Completed. An exception
// from one of the raises skips the steps after it, the destruction included.
void ValueTweener::OnTweenComplete()
{
    Raised(FloatChanged)->Invoke(floatTarget);
    Raised(VectorChanged)->Invoke(vectorTarget);
    Raised(Completed)->Invoke();
    // The flag is read after the handlers have run, so a Completed handler can still change it.
    // When false, the game object stays and only this component goes.
    if (destroyGameObjectOnComplete)
        VorunEngine::Object::Destroy(get_gameObject());
    else
        VorunEngine::Object::Destroy(this);
}

constexpr uint32_t kTweenerNestedSealed = kTorvicTypeNestedPublic | kTorvicTypeSealed;

TORVIC_CLASS(kPluginScriptsAssembly, ValueTweener, VorunEngine::MonoBehaviour, "", "ValueTweener", kTorvicTypePublic)
{
    Field("Completed", &ValueTweener::Completed, kTorvicFieldPrivate);
    Field("FloatChanged", &ValueTweener::FloatChanged, kTorvicFieldPrivate);
    Field("VectorChanged", &ValueTweener::VectorChanged, kTorvicFieldPrivate);
    Field("destroyGameObjectOnComplete", &ValueTweener::destroyGameObjectOnComplete);
    Field("floatTarget", &ValueTweener::floatTarget, kTorvicFieldPrivate);
    Field("vectorTarget", &ValueTweener::vectorTarget, kTorvicFieldPrivate);
    StaticField("s_NoCompleted", &ValueTweener::s_NoCompleted, kTorvicFieldPrivate);
    StaticField("s_NoFloat", &ValueTweener::s_NoFloat, kTorvicFieldPrivate);
    StaticField("s_NoVector", &ValueTweener::s_NoVector, kTorvicFieldPrivate);
    Constructor<&ValueTweener::Construct>();
    Method<&ValueTweener::IgnoreCompleted>("IgnoreCompleted", kTorvicMethodPrivate | kTorvicMethodStatic);
    Method<&ValueTweener::IgnoreFloat>("IgnoreFloat", kTorvicMethodPrivate | kTorvicMethodStatic);
    Method<&ValueTweener::IgnoreVector>("IgnoreVector", kTorvicMethodPrivate | kTorvicMethodStatic);
    Method<&ValueTweener::Create>("Create");
    Method<&ValueTweener::add_Completed>("add_Completed", kTweenerAccessor);
    Method<&ValueTweener::remove_Completed>("remove_Completed", kTweenerAccessor);
    Method<&ValueTweener::add_FloatChanged>("add_FloatChanged", kTweenerAccessor);
    Method<&ValueTweener::remove_FloatChanged>("remove_FloatChanged", kTweenerAccessor);
    Method<&ValueTweener::add_VectorChanged>("add_VectorChanged", kTweenerAccessor);
    Method<&ValueTweener::remove_VectorChanged>("remove_VectorChanged", kTweenerAccessor);
    Method<&ValueTweener::TweenFloat>("TweenFloat");
    Method<&ValueTweener::TweenPosition>("TweenPosition");
    Method<&ValueTweener::TweenScale>("TweenScale");
    Method<&ValueTweener::TweenPositionAtSpeed>("TweenPositionAtSpeed");
    Method<&ValueTweener::Stop>("Stop");
    Method<&ValueTweener::Update>("Update", kTorvicMethodPrivate);
    // This name must match the "onfinish" text in ArgumentTable, because the tween engine calls
    // back by name.
    Method<&ValueTweener::OnTweenComplete>("OnTweenComplete");
    Method<&ValueTweener::ArgumentTable>("ArgumentTable", kTorvicMethodPrivate);
}

// The three handler types are separate managed classes, which lets the event fields refuse a
// delegate of another type even when a C++ cast has hidden the mismatch.
TORVIC_CLASS(kPluginScriptsAssembly, ValueTweener::CompletedHandler, System::MulticastDelegate, "", "CompletedHandler",
             kTweenerNestedSealed)
{
    NestedIn<ValueTweener>();
    Method<&ValueTweener::CompletedHandler::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kPluginScriptsAssembly, ValueTweener::FloatHandler, System::MulticastDelegate, "", "FloatHandler",
             kTweenerNestedSealed)
{
    NestedIn<ValueTweener>();
    Method<&ValueTweener::FloatHandler::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kPluginScriptsAssembly, ValueTweener::VectorHandler, System::MulticastDelegate, "", "VectorHandler",
             kTweenerNestedSealed)
{
    NestedIn<ValueTweener>();
    Method<&ValueTweener::VectorHandler::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}
} // namespace Managed

#pragma once
// A script component that animates a number or a vector through the plug-in tween engine's
// transform tweens: it moves (or scales) its own game object's transform, reads the value back
// every frame and reports it through its events; at completion it reports the exact stored
// targets, raises Completed and destroys itself. Main thread; only the subscriptions are atomic.
#include "Managed/PluginScripts/TweenEngine.h"

#include <cstdint>

namespace Managed
{
struct ValueTweener : VorunEngine::MonoBehaviour
{
    using Vector3 = VorunEngine::Vector3;
    using EaseKind = TweenEngine2::EaseKind;

    struct CompletedHandler : System::MulticastDelegate
    {
        void Invoke();
    };
    struct FloatHandler : System::MulticastDelegate
    {
        void Invoke(float value);
    };
    struct VectorHandler : System::MulticastDelegate
    {
        void Invoke(Vector3 value);
    };

    CompletedHandler* Completed;
    FloatHandler* FloatChanged;
    VectorHandler* VectorChanged;
    bool destroyGameObjectOnComplete;
    float floatTarget;
    Vector3 vectorTarget;

    // The shared no-op handlers every instance starts with, made on the first construction.
    static inline CompletedHandler* s_NoCompleted = nullptr;
    static inline FloatHandler* s_NoFloat = nullptr;
    static inline VectorHandler* s_NoVector = nullptr;
    static void IgnoreCompleted() {}
    static void IgnoreFloat(float) {}
    static void IgnoreVector(Vector3) {}

    void Construct();
    // A new game object "ValueTweener" with a tweener on it.
    static ValueTweener* Create();
    // A handler of another delegate class raises System.InvalidCastException.
    void add_Completed(CompletedHandler* value);
    void remove_Completed(CompletedHandler* value);
    void add_FloatChanged(FloatHandler* value);
    void remove_FloatChanged(FloatHandler* value);
    void add_VectorChanged(VectorHandler* value);
    void remove_VectorChanged(VectorHandler* value);

    // The float rides on the position's x.
    void TweenFloat(EaseKind easing, float from, float to, float duration);
    void TweenPosition(EaseKind easing, Vector3 from, Vector3 to, float duration);
    void TweenScale(EaseKind easing, Vector3 from, Vector3 to, float duration);
    // The duration follows from the distance and the speed.
    void TweenPositionAtSpeed(EaseKind easing, Vector3 from, Vector3 to, float speed);
    // Stops the object's tweens and destroys it, raising nothing.
    void Stop();
    // Engine message: the position's x, then the position.
    void Update();
    // The tween engine's completion callback, by name.
    void OnTweenComplete();

    // The ten-item argument table of a tween start.
    System::Collections::Hashtable* ArgumentTable(const char* targetKey, System::Object* target, const char* lengthKey,
                                                  float length, EaseKind easing);
};
} // namespace Managed

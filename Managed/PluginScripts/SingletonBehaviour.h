#pragma once
// SingletonBehaviour<T>: the base of a script component of which one instance exists per type T
// (T derives from SingletonBehaviour<T>). The instance is the stored one, else the first loaded
// object of type T, else a new game object named after T with one T; once the instance is
// destroyed or the application quits, the accessor answers null for the rest of the process.
//
// The definition's code serves every T, so the statics of a closed class (`instance`,
// `shuttingDown`) live in a table keyed by that class: static members find it from T, the
// engine's messages from the component's own class. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

#include <cstdint>

namespace Managed
{
// The statics of one closed singleton class. The instance is held by a GC handle, as a static
// field holds it.
class SingletonStatics
{
  public:
    VorunEngine::MonoBehaviour* GetInstance() const;
    void SetInstance(VorunEngine::MonoBehaviour* value);

    bool shuttingDown = false;

  private:
    uint32_t m_Instance = 0;
};

// The definition's shared code over the closed class.
struct SingletonBehaviourClasses
{
    // The statics of the closed class, made on first use.
    static SingletonStatics& StaticsOf(TorvicClass* closed);
    // The closed singleton class among the component's ancestors; null when there is none.
    static TorvicClass* ClosedClassOf(const System::Object* component);
    static VorunEngine::MonoBehaviour* Instance(TorvicClass* closed);
    static bool IsInstanceNull(TorvicClass* closed);
    // OnApplicationQuit and OnDestroy: the instance forgotten, the singleton ended.
    static void End(const System::Object* component);
};

template <class T> struct SingletonBehaviour : VorunEngine::MonoBehaviour
{
    // SingletonBehaviour<T> for this T; the definition itself when T is its parameter.
    static TorvicClass* ClosedClass()
    {
        TorvicClass* argument = TorvicTypeOf<T>()->klass;
        return torvic_class_inflate(TorvicClassOf<SingletonBehaviour<TorvicGenericParameter<0>*>>(), &argument, 1);
    }
    static SingletonStatics& Statics() { return SingletonBehaviourClasses::StaticsOf(ClosedClass()); }

    static T get_Instance() { return reinterpret_cast<T>(SingletonBehaviourClasses::Instance(ClosedClass())); }
    static bool IsInstanceNull() { return SingletonBehaviourClasses::IsInstanceNull(ClosedClass()); }
    static bool HasInstance() { return !IsInstanceNull(); }
    void OnApplicationQuit() { SingletonBehaviourClasses::End(this); }
    void OnDestroy() { SingletonBehaviourClasses::End(this); }
};
} // namespace Managed

#pragma once
// The input manager the input benchmarks run against: the object model with only its class, and
// one manager made from it.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Input/InputManager.h"

inline InputManager* StartInputManagerForBenchmarks()
{
    InitializeObjectModel([](TypeRegistry& registry) { REGISTER_CLASS(InputManager); });
    return static_cast<InputManager*>(
        Object::Produce(nullptr, InputManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

inline void StopInputManagerForBenchmarks(InputManager* manager)
{
    DestroySingleObject(manager);
    CleanupObjectModel();
}

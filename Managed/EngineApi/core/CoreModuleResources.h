#pragma once
// VorunEngine.ResourceRequest, the engine's resource load operation with what it asked for
// (VorunEngine.Resources is declared with the engine object); and VorunEngine.JsonUtility, new
// objects from JSON text through the engine's reader. Main thread.
#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"

namespace Managed::VorunEngine
{
// Made by the engine, without a constructor, around its resource load operation.
struct ResourceRequest : AsyncOperation
{
    TorvicString* requestPath;
    System::Type* m_Type;

    void Construct() { AsyncOperation::Construct(); }
    // A synchronous load of the stored path and type, each time it is read.
    VorunEngine::Object* get_asset();
};

struct JsonUtility : System::Object
{
    // The engine's answer, unchanged.
    static System::Object* FromJson(TorvicString* json, System::Type* type);
    template <class T> static T* FromJson(TorvicString* json) { return CastTo<T>(FromJson(json, TypeOf<T>())); }
};
} // namespace Managed::VorunEngine

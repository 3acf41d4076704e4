#pragma once
// Remote calls into scripts: the arguments of the target method are decoded from the call's bits
// in declaration order (bool 1 bit; int, float and NetworkPlayer 32 bits big-endian; string the
// kit's compressed string; NetworkViewID compact; Vector3 and Quaternion as floats; arrays of bool,
// byte, int, float, NetworkPlayer, NetworkViewID, Vector3 or Quaternion as an int32 count and the
// elements' bytes as stored; NetworkMessageInfo from the arrival, taking no bits). Any other
// parameter type, a read past the end or an array count beyond the bytes left is a mismatch:
// error-logged, and the method is not called. Main thread, attached to the runtime.
#include "Managed/EngineApi/core/CoreModuleNetworking.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

class MonoBehaviour;

// Calls the method on a managed instance; false on a mismatch (logged with the log context's
// object) or when it raised (logged with the instance's object id). result, when given, receives
// what the method returned.
bool InvokeRPCMethod(ScriptingObjectPtr instance, int32_t instanceID, ScriptingMethodPtr method,
                     RakNet::BitStream& arguments, const Managed::VorunEngine::NetworkMessageInfo& info,
                     int32_t logContext, ScriptingObjectPtr* result = nullptr);
// On the behaviour's managed instance; an enumerator it returns runs as the behaviour's coroutine.
bool InvokeRPCMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method, RakNet::BitStream& arguments,
                     const Managed::VorunEngine::NetworkMessageInfo& info, int32_t logContext);

#pragma once
// Calls that the value-type tests make as scripts do: boxing, the virtual Equals, GetHashCode
// and ToString of a boxed value, and the class of a managed exception a call raises.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <bit>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace CoreModuleValueTests
{
inline uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// Bit-exact, except that any NaN matches a NaN.
inline bool SameBits(float actual, float expected)
{
    return std::isnan(expected) ? std::isnan(actual) : Bits(actual) == Bits(expected);
}

template <class T> Managed::System::Object* Box(T value)
{
    return reinterpret_cast<Managed::System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

template <class T> bool BoxedEquals(T a, Managed::System::Object* other)
{
    return TorvicCallVirtual<&Managed::System::Object::Equals>(Box(a), other);
}

template <class T> int32_t BoxedHash(T a) { return TorvicCallVirtual<&Managed::System::Object::GetHashCode>(Box(a)); }

template <class T> std::string BoxedText(T a)
{
    return TorvicStringToUtf8(TorvicCallVirtual<&Managed::System::Object::ToString>(Box(a)));
}

// The class name of the managed exception the call raises, or "".
template <class F> std::string ThrownClass(F&& call) { return CorlibRaisedClassName(call); }

// The engine's side of "VorunEngine.Quaternion::Inverse_Injected" for every test of this
// executable (the wrapper caches the first one it resolves): notes whether the managed wrapper
// passed a zeroed result.
inline bool g_ResultWasZero = false;
inline void InverseNative(const Managed::VorunEngine::Quaternion* q, Managed::VorunEngine::Quaternion* out)
{
    g_ResultWasZero = out->x == 0.0f && out->y == 0.0f && out->z == 0.0f && out->w == 0.0f;
    *out = {-q->x, -q->y, -q->z, q->w};
}

// The engine's side of "VorunEngine.DebugLogHandler::Internal_Log" for every test of this
// executable: each entry as "<type> <text>".
inline std::vector<std::string> g_LoggedEntries;
inline void RecordLogEntry(Managed::VorunEngine::LogType type, TorvicString* text, Managed::VorunEngine::Object*)
{
    g_LoggedEntries.push_back(std::to_string(static_cast<int32_t>(type)) + " " + TorvicStringToUtf8(text));
}

// ... and of "VorunEngine.DebugLogHandler::Internal_LogException": each exception's message.
inline std::vector<std::string> g_LoggedExceptions;
inline void RecordLoggedException(Managed::System::Exception* exception, Managed::VorunEngine::Object*)
{
    g_LoggedExceptions.push_back(TorvicStringToUtf8(exception->_message));
}

// Registers the test's engine sides of internal calls, by name.
inline void AddTestInternalCalls(std::initializer_list<std::pair<const char*, const void*>> calls)
{
    for (const auto& [name, function] : calls)
        torvic_add_internal_call(name, function);
}

// The native class name a class's first NativeTypeNameAttribute gives; "(none)" without one.
inline std::string NativeTypeNameOf(Managed::System::Type* type)
{
    using Managed::VorunEngine::NativeTypeNameAttribute;
    auto* named = Managed::VorunEngine::ScriptAttributeQuery::FirstAttribute<NativeTypeNameAttribute>(type);
    return named != nullptr ? TorvicStringToUtf8(named->nativeName) : "(none)";
}
} // namespace CoreModuleValueTests

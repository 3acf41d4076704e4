// Invoke and InvokeRepeating: delayed calls of a parameterless method by name, owned by the
// behaviour's instance id, in the fixed-rate and dynamic-rate passes.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <cstring>

namespace
{
constexpr int32_t kInvokeMode = kRunFixedFrameRate | kRunDynamicFrameRate;

// A missing method is skipped without a message.
int32_t DelayedInvokeCallback(Object* object, void* userData)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(object);
    if (behaviour.GetInstance() != nullptr)
        behaviour.CallMethodByName(static_cast<const char*>(userData));
    return 1;
}

void FreeMethodName(void* userData) { delete[] static_cast<char*>(userData); }

bool SameMethodName(void* userData, void* name)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}
} // namespace

void MonoBehaviour::InvokeDelayed(const char* methodName, float delay, float repeatRate)
{
    const size_t length = std::strlen(methodName);
    char* name = new char[length + 1];
    std::memcpy(name, methodName, length + 1);
    GetDelayedCallManager().CallDelayed(&DelayedInvokeCallback, GetInstanceID(), name, &FreeMethodName, delay,
                                        repeatRate, kInvokeMode);
}

void MonoBehaviour::CancelInvoke(const char* methodName)
{
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &DelayedInvokeCallback, &SameMethodName,
                                              const_cast<char*>(methodName));
}

void MonoBehaviour::CancelInvokeAll()
{
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &DelayedInvokeCallback, nullptr, nullptr);
}

bool MonoBehaviour::IsInvoking(const char* methodName) const
{
    return GetDelayedCallManager().HasDelayedCall(GetInstanceID(), &DelayedInvokeCallback, &SameMethodName,
                                                  const_cast<char*>(methodName));
}

bool MonoBehaviour::IsInvokingAll() const
{
    return GetDelayedCallManager().HasDelayedCall(GetInstanceID(), &DelayedInvokeCallback, nullptr, nullptr);
}

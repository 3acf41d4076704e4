#include "Platform/System/PlatformSystemThread.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace Platform
{
namespace
{
using QualityOfServiceSetter = int (*)(pthread_attr_t* attributes, int qualityOfServiceClass, int relativePriority);

int IgnoreQualityOfService(pthread_attr_t*, int, int) { return 0; }

// Hosts with quality-of-service classes export this; elsewhere the classes are ignored.
QualityOfServiceSetter GetQualityOfServiceSetter()
{
    static std::atomic<QualityOfServiceSetter> s_Setter{nullptr};
    QualityOfServiceSetter setter = s_Setter.load(std::memory_order_acquire);
    if (setter)
        return setter;
    setter = reinterpret_cast<QualityOfServiceSetter>(dlsym(RTLD_DEFAULT, "pthread_attr_set_qos_class_np"));
    if (!setter)
        setter = IgnoreQualityOfService;
    s_Setter.store(setter, std::memory_order_release);
    return setter;
}
} // namespace

bool CreateSystemThread(ThreadId& handle, ThreadRoutine routine, void* argument, size_t stackSize,
                        int qualityOfServiceClass)
{
    handle = 0;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    bool configured = true;
    if (stackSize != 0)
        configured = pthread_attr_setstacksize(&attributes, stackSize) == 0;
    else
        GetQualityOfServiceSetter()(&attributes, qualityOfServiceClass, 0);

    // The host stores the handle before the thread starts, so the thread may read it at once.
    static_assert(sizeof(pthread_t) == sizeof(ThreadId));
    const bool created =
        configured && pthread_create(reinterpret_cast<pthread_t*>(&handle), &attributes, routine, argument) == 0;
    pthread_attr_destroy(&attributes);
    if (!created)
        handle = 0;
    return created;
}

int JoinSystemThread(ThreadId handle) { return pthread_join(static_cast<pthread_t>(handle), nullptr); }

void SetCallingThreadName(const char* name)
{
    char hostName[kMaxSystemThreadNameLength + 1];
    strncpy(hostName, name, kMaxSystemThreadNameLength);
    hostName[kMaxSystemThreadNameLength] = '\0';
    // Looked up at each call; a host without it leaves the thread unnamed.
    using NameSetter = int (*)(pthread_t thread, const char* name);
    if (const auto setter = reinterpret_cast<NameSetter>(dlsym(RTLD_DEFAULT, "pthread_setname_np")))
        setter(pthread_self(), hostName);
}

void GetCallingThreadName(char* buffer, size_t bufferSize)
{
    if (bufferSize == 0)
        return;
    char hostName[kMaxSystemThreadNameLength + 1] = {};
    if (pthread_getname_np(pthread_self(), hostName, sizeof(hostName)) != 0)
        hostName[0] = '\0';
    strncpy(buffer, hostName, bufferSize - 1);
    buffer[bufferSize - 1] = '\0';
}

void SleepCallingThread(int64_t seconds, int64_t nanoseconds)
{
    timespec duration;
    duration.tv_sec = static_cast<time_t>(seconds);
    duration.tv_nsec = static_cast<long>(nanoseconds);
    nanosleep(&duration, nullptr);
}

int GetProcessorCount()
{
    // The processors this process may run on: a process confined to a few of them would
    // otherwise start workers that only take turns on them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}
} // namespace Platform

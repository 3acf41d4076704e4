#include "Platform/System/PlatformThreadLocal.h"

#include <pthread.h>

namespace Platform
{
bool CreateThreadLocalKey(ThreadLocalKey& key)
{
    pthread_key_t k;
    if (pthread_key_create(&k, nullptr) != 0)
        return false;
    key.value = k;
    key.valid = true;
    return true;
}

void DeleteThreadLocalKey(ThreadLocalKey& key)
{
    if (key.valid)
        pthread_key_delete(key.value);
    key.valid = false;
}

void* GetThreadLocalValue(const ThreadLocalKey& key) { return key.valid ? pthread_getspecific(key.value) : nullptr; }

void SetThreadLocalValue(const ThreadLocalKey& key, void* value)
{
    if (key.valid)
        pthread_setspecific(key.value, value);
}
} // namespace Platform

#pragma once
// Thread-local keys: one pointer-sized value per thread and key.

namespace Platform
{
struct ThreadLocalKey
{
    unsigned int value = 0;
    bool valid = false;
};

bool CreateThreadLocalKey(ThreadLocalKey& key);
void DeleteThreadLocalKey(ThreadLocalKey& key);
void* GetThreadLocalValue(const ThreadLocalKey& key);
void SetThreadLocalValue(const ThreadLocalKey& key, void* value);
} // namespace Platform

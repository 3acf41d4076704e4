/*
 * Matches an upper-cased copy of the text against a table of name prefixes and adds the number
 * after the name, if there is one.
 */
#include "Runtime/Shaders/RenderQueue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct QueueName
{
    const char* name;
    int32_t value;
};
// Upper case, like the copy they are compared with. No name is a prefix of another, so at most one
// entry matches and their order is free.
constexpr QueueName kQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};
} // namespace

bool ParseRenderQueue(const char* value, int32_t& output)
{
    std::string upper(value);
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    for (const QueueName& entry : kQueueNames)
    {
        const size_t length = std::strlen(entry.name);
        if (upper.size() < length || upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            output = entry.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
        // number.
        errno = 0;
        const long long number = std::strtoll(rest, &end, 10);
        if (end == rest)
            continue;
        // A number the queue cannot hold is no queue.
        if (errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
            return false;
        // Added in the wider type, so the check sees the true sum: 2000 + 2147483647 is
        // 2147485647, too large.
        const long long queue = static_cast<long long>(entry.value) + number;
        if (queue < INT32_MIN || queue > INT32_MAX)
            return false;
        output = static_cast<int32_t>(queue);
        return true;
    }
    return false;
}

/*
 * Sets, removes and detects file attributes by first building the prefixed name in a stack buffer
 * and then making one system call. A name that does not fit fails before the file is touched.
 */
#include "Platform/System/PlatformExtendedAttributes.h"

#include <cstdio>
#include <sys/xattr.h>

namespace Platform
{
namespace
{
// Linux accepts unprivileged attributes only in the "user." namespace.
bool QualifiedName(const char* name, char* out, size_t size)
{
    // snprintf returns the length the full text needs, so a result of size or more means the name
    // was cut.
    const int length = std::snprintf(out, size, "user.%s", name);
    return length > 0 && static_cast<size_t>(length) < size;
}

// Counts "user." and the terminator, which leaves 250 characters for the caller's name.
constexpr size_t kMaxNameLength = 256;
} // namespace

bool SetExtendedAttribute(const char* path, const char* name, const void* value, size_t size)
{
    char qualified[kMaxNameLength];
    // Flags of 0 create the attribute or replace an existing one.
    return QualifiedName(name, qualified, sizeof(qualified)) && setxattr(path, qualified, value, size, 0) == 0;
}

bool RemoveExtendedAttribute(const char* path, const char* name)
{
    char qualified[kMaxNameLength];
    return QualifiedName(name, qualified, sizeof(qualified)) && removexattr(path, qualified) == 0;
}

bool HasExtendedAttribute(const char* path, const char* name)
{
    char qualified[kMaxNameLength];
    // A zero size asks only for the value's length, so an attribute with an empty value returns 0
    // and still counts as present.
    return QualifiedName(name, qualified, sizeof(qualified)) && getxattr(path, qualified, nullptr, 0) >= 0;
}
} // namespace Platform

/*
 * Reads one field of uname into the caller's buffer. The three getters differ only in the member
 * pointer they pass, and each makes its own uname call.
 */
#include "Platform/System/PlatformSystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace Platform
{
namespace
{
bool CopyText(const char* text, char* buffer, size_t size)
{
    if (size == 0 || text[0] == '\0')
        return false;
    // Leaves one byte for the terminator: "x86_64" in a buffer of 4 becomes "x86" and still
    // returns true.
    size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}

// The member pointer's type is a template parameter because it includes the field's array length,
// which need not be equal for all fields.
template <class Field> bool CopyUnameField(Field field, char* buffer, size_t size)
{
    utsname names{};
    if (uname(&names) != 0)
        return false;
    return CopyText(names.*field, buffer, size);
}
} // namespace

bool GetSystemName(char* buffer, size_t size) { return CopyUnameField(&utsname::sysname, buffer, size); }
bool GetSystemVersion(char* buffer, size_t size) { return CopyUnameField(&utsname::release, buffer, size); }
bool GetMachineArchitecture(char* buffer, size_t size) { return CopyUnameField(&utsname::machine, buffer, size); }
} // namespace Platform

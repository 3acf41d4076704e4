#pragma once
// Extended attributes of files. Names are given without a namespace; this host keeps them in
// the user namespace. Any thread; links are followed.
#include <cstddef>

namespace Platform
{
bool SetExtendedAttribute(const char* path, const char* name, const void* value, size_t size);
bool RemoveExtendedAttribute(const char* path, const char* name);
// Whether the file carries the attribute.
bool HasExtendedAttribute(const char* path, const char* name);
} // namespace Platform

#pragma once
// The managed runtime's string record as compiled managed code lays it out: the 16-byte object
// header, the length in UTF-16 units, then the units (not NUL-terminated).
#include <cstddef>
#include <cstdint>

struct TorvicClass;
struct TorvicObject;

struct TorvicString
{
    TorvicClass* klass;
    void* monitor;
    int32_t length;
    char16_t chars[];
};

static_assert(offsetof(TorvicString, klass) == 0);
static_assert(offsetof(TorvicString, monitor) == 8);
static_assert(offsetof(TorvicString, length) == 16);
static_assert(offsetof(TorvicString, chars) == 20);

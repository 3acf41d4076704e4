// System.Enum::ToString: the name of the member that holds the boxed value, else its number.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>

namespace Managed::System
{
namespace
{
// The boxed value widened to 64 bits by its underlying type's sign, as members' literals are kept.
int64_t BoxedValue(const Object* boxed, int32_t size, bool isSigned)
{
    // The cast drops const only to fit the unboxing call; the bytes are just read.
    const void* bytes = torvic_object_unbox(const_cast<TorvicObject*>(reinterpret_cast<const TorvicObject*>(boxed)));
    switch (size)
    {
    case 1:
    {
        uint8_t v;
        std::memcpy(&v, bytes, 1);
        // The byte 0xFF becomes -1 for a signed type and 255 for an unsigned one.
        return isSigned ? int64_t(int8_t(v)) : int64_t(v);
    }
    case 2:
    {
        uint16_t v;
        std::memcpy(&v, bytes, 2);
        return isSigned ? int64_t(int16_t(v)) : int64_t(v);
    }
    case 4:
    {
        uint32_t v;
        std::memcpy(&v, bytes, 4);
        return isSigned ? int64_t(int32_t(v)) : int64_t(v);
    }
    // Reads eight bytes, so the size passed in must be 1, 2, 4 or 8.
    default:
    {
        int64_t v;
        std::memcpy(&v, bytes, 8);
        return v;
    }
    }
}

TorvicString* NewText(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }

bool IsSignedElement(TorvicElementType type)
{
    return type == kTorvicTypeI1 || type == kTorvicTypeI2 || type == kTorvicTypeI4 || type == kTorvicTypeI8;
}
} // namespace

// Members are compared in the order of the class's field list, so the first of several with the
// same value gives the name. A combination of flags that has no member of its own is printed as a
// number.
TorvicString* Enum::ToString()
{
    const TorvicClass* enumClass = klass;
    // An enum instance holds just its value after the object header, so the remainder is the
    // value's size.
    const int32_t size = enumClass->instanceSize - static_cast<int32_t>(kTorvicObjectHeaderSize);
    const TorvicClass* underlying = enumClass->elementClass != nullptr ? enumClass->elementClass : enumClass;
    const bool isSigned = IsSignedElement(underlying->byValType.elementType);
    const int64_t value = BoxedValue(this, size, isSigned);
    for (const TorvicField* field : enumClass->fields)
    {
        if ((field->flags & kTorvicFieldLiteral) != 0 && field->literalValue == value)
            return torvic_string_new_utf8(field->name, std::strlen(field->name));
    }
    // Only here can the widened value have the wrong sign: a ulong of all one bits is held as -1
    // and must print as 18446744073709551615. Narrower unsigned values were zero-extended and stay
    // positive.
    if (!isSigned && size == 8)
        return NewText(*FormatUnsigned(static_cast<uint64_t>(value), ""));
    return NewText(*FormatInteger(value, size, ""));
}
} // namespace Managed::System

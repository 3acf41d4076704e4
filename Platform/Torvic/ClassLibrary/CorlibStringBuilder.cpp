/*
 * Holds text as UTF-16 units in one managed array, with a separate count of the units in use. Both
 * appends rely on Reserve, which checks the maximum and swaps in a larger array before a unit is
 * written, so a refused append leaves the text as it was. Reading and ToString go by the count,
 * not by the array's size, which lets Clear merely reset the count. The block at the end registers
 * the fields, constructors and methods with the runtime.
 */
#include "Platform/Torvic/ClassLibrary/CorlibStringBuilder.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace Managed::System::Text
{
namespace
{
constexpr int32_t kDefaultCapacity = 16;

// Fills the exception by hand because it carries a parameter name as well as a message, and
// TorvicThrow is given only a message.
[[noreturn]] void RaiseOutOfRange(const char* parameter, const char* message)
{
    auto* exception =
        reinterpret_cast<ArgumentOutOfRangeException*>(torvic_object_new(TorvicClassOf<ArgumentOutOfRangeException>()));
    if (exception == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    exception->_message = torvic_string_new_utf8(message, std::strlen(message));
    exception->m_paramName = torvic_string_new_utf8(parameter, std::strlen(parameter));
    torvic_raise_exception(exception);
}
} // namespace

void StringBuilder::Construct() { Construct(0, INT32_MAX); }

void StringBuilder::Construct(int32_t capacity, int32_t maxCapacity)
{
    // The order of the checks decides which parameter is named: 0 of 0 passes this one and fails
    // on maxCapacity, while -1 of 4 gets as far as the last.
    if (capacity > maxCapacity)
        RaiseOutOfRange("capacity", "Capacity exceeds maximum capacity.");
    if (maxCapacity < 1)
        RaiseOutOfRange("maxCapacity", "MaxCapacity must be one or greater.");
    if (capacity < 0)
        RaiseOutOfRange("capacity", "'capacity' must be greater than zero.");
    m_MaxCapacity = maxCapacity;
    // With capacity 0 and a maximum of 5 the array gets 5 units, not 16.
    m_ChunkChars = Collections::Generic::TorvicNewArrayOf<char16_t>(
        capacity == 0 ? std::min(kDefaultCapacity, maxCapacity) : capacity);
}

void StringBuilder::Construct(TorvicString* value)
{
    Construct();
    Append(value);
}

// Takes the total length wanted, not the number of units to add. It may replace m_ChunkChars, so a
// pointer into the array must be taken after the call.
void StringBuilder::Reserve(int64_t length, const char* parameter)
{
    const int32_t capacity = TorvicArrayLength(m_ChunkChars);
    if (length <= capacity)
        return;
    if (length > m_MaxCapacity)
        RaiseOutOfRange(parameter, "The length cannot be greater than the capacity.");
    // Doubling in 64 bits cannot overflow before the maximum caps it. The larger of the two sizes
    // wins: at capacity 2 with maximum 35, a length of 10 gives 10, then 20 gives 20, then 30
    // gives 35.
    const int64_t doubled = std::min<int64_t>(int64_t{capacity} * 2, m_MaxCapacity);
    auto* grown = Collections::Generic::TorvicNewArrayOf<char16_t>(static_cast<int32_t>(std::max(length, doubled)));
    std::memcpy(Units(grown), Units(m_ChunkChars), sizeof(char16_t) * static_cast<size_t>(m_ChunkLength));
    m_ChunkChars = grown;
}

StringBuilder* StringBuilder::Append(TorvicString* value)
{
    if (value == nullptr)
        return this;
    // Widened before adding, so two long lengths cannot wrap around and slip under the maximum.
    Reserve(int64_t{m_ChunkLength} + value->length, "valueCount");
    std::memcpy(Units(m_ChunkChars) + m_ChunkLength, value->chars,
                sizeof(char16_t) * static_cast<size_t>(value->length));
    m_ChunkLength += value->length;
    return this;
}

StringBuilder* StringBuilder::Clear()
{
    // The array stays, so later appends reuse its room.
    m_ChunkLength = 0;
    return this;
}

char16_t StringBuilder::get_Chars(int32_t index)
{
    // Checked against the units in use; spare room in the array is not readable.
    if (index < 0 || index >= m_ChunkLength)
        TorvicThrow(TorvicClassOf<IndexOutOfRangeException>(), nullptr);
    return TorvicArrayAt(m_ChunkChars, index);
}

TorvicString* StringBuilder::ToString()
{
    return torvic_string_new_utf16(
        reinterpret_cast<const char16_t*>(reinterpret_cast<TorvicArray*>(m_ChunkChars)->elements), m_ChunkLength);
}

StringBuilder* StringBuilder::New()
{
    auto* builder = reinterpret_cast<StringBuilder*>(torvic_object_new(TorvicClassOf<StringBuilder>()));
    if (builder == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    builder->Construct();
    return builder;
}

TORVIC_CLASS(kTorvicCorlib, StringBuilder, Object, "System.Text", "StringBuilder",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("m_ChunkChars", &StringBuilder::m_ChunkChars, kTorvicFieldPrivate);
    Field("m_ChunkLength", &StringBuilder::m_ChunkLength, kTorvicFieldPrivate);
    Field("m_MaxCapacity", &StringBuilder::m_MaxCapacity, kTorvicFieldPrivate);
    // Each cast picks one overload, since the address of an overloaded member is ambiguous without
    // it.
    Constructor<static_cast<void (StringBuilder::*)()>(&StringBuilder::Construct)>();
    Constructor<static_cast<void (StringBuilder::*)(TorvicString*)>(&StringBuilder::Construct)>();
    Constructor<static_cast<void (StringBuilder::*)(int32_t, int32_t)>(&StringBuilder::Construct)>();
    Method<static_cast<StringBuilder* (StringBuilder::*)(TorvicString*)>(&StringBuilder::Append)>("Append");
    Method<static_cast<StringBuilder* (StringBuilder::*)(char16_t)>(&StringBuilder::Append)>("Append");
    Method<&StringBuilder::Clear>("Clear");
    Method<&StringBuilder::get_Length>("get_Length");
    Method<&StringBuilder::get_MaxCapacity>("get_MaxCapacity", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&StringBuilder::get_Chars>("get_Chars");
    // Registered as virtual so that a call through Object::ToString can reach it.
    Virtual<&StringBuilder::ToString>("ToString");
}
} // namespace Managed::System::Text

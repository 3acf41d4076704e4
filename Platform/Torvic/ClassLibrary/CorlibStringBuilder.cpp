#include "Platform/Torvic/ClassLibrary/CorlibStringBuilder.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <algorithm>
#include <cstring>

namespace Managed::System::Text
{
namespace
{
constexpr int32_t kDefaultCapacity = 16;
}

void StringBuilder::Construct() { m_ChunkChars = Collections::Generic::TorvicNewArrayOf<char16_t>(kDefaultCapacity); }

void StringBuilder::Construct(TorvicString* value)
{
    Construct();
    Append(value);
}

void StringBuilder::Reserve(int32_t length)
{
    const int32_t capacity = TorvicArrayLength(m_ChunkChars);
    if (length <= capacity)
        return;
    auto* grown = Collections::Generic::TorvicNewArrayOf<char16_t>(std::max(length, capacity * 2));
    std::memcpy(Units(grown), Units(m_ChunkChars), sizeof(char16_t) * static_cast<size_t>(m_ChunkLength));
    m_ChunkChars = grown;
}

StringBuilder* StringBuilder::Append(TorvicString* value)
{
    if (value == nullptr)
        return this;
    Reserve(m_ChunkLength + value->length);
    std::memcpy(Units(m_ChunkChars) + m_ChunkLength, value->chars,
                sizeof(char16_t) * static_cast<size_t>(value->length));
    m_ChunkLength += value->length;
    return this;
}

StringBuilder* StringBuilder::Clear()
{
    m_ChunkLength = 0;
    return this;
}

char16_t StringBuilder::get_Chars(int32_t index)
{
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
    Constructor<static_cast<void (StringBuilder::*)()>(&StringBuilder::Construct)>();
    Constructor<static_cast<void (StringBuilder::*)(TorvicString*)>(&StringBuilder::Construct)>();
    Method<static_cast<StringBuilder* (StringBuilder::*)(TorvicString*)>(&StringBuilder::Append)>("Append");
    Method<static_cast<StringBuilder* (StringBuilder::*)(char16_t)>(&StringBuilder::Append)>("Append");
    Method<&StringBuilder::Clear>("Clear");
    Method<&StringBuilder::get_Length>("get_Length");
    Method<&StringBuilder::get_Chars>("get_Chars");
    Virtual<&StringBuilder::ToString>("ToString");
}
} // namespace Managed::System::Text

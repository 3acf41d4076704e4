#pragma once
// Marks a serialized member with the name its data was once saved under, so older data loads into
// it. For class descriptions only.
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cstring>

namespace Managed::VorunEngine::UI
{
inline TorvicMemberAttributes FormerName(TorvicMemberAttributes member, const char* name)
{
    member.Attribute<Serialization::FormerlySerializedAsAttribute>(
        [name](Serialization::FormerlySerializedAsAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8(name, std::strlen(name))); });
    return member;
}
} // namespace Managed::VorunEngine::UI

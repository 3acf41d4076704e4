#pragma once
// Quillo.QLR_LinkInfo: one link tag: the hash and place of its id in the character buffer, its own
// copy of the id, and the range of laid-out elements it covers.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_Text;

struct QLR_LinkInfo
{
    QLR_Text* textComponent;
    int32_t hashCode;
    int32_t linkIdFirstCharacterIndex;
    int32_t linkIdLength;
    int32_t linkTextFirstCharacterIndex;
    int32_t linkTextLength;
    TorvicArrayOf<char16_t>* linkId;

    // Copies `length` codes from `start`; the id array is replaced only when it is too short. The
    // caller sets linkIdLength.
    void SetId(TorvicArrayOf<char16_t>* source, int32_t start, int32_t length);
    // Empty without a live owner.
    TorvicString* GetId();
    // The codes of the linked elements, read from the owner's container.
    TorvicString* GetText();
};
} // namespace Managed::Quillo

#pragma once
// The JSON reads of the types whose stored forms differ from their transfer code's: older
// gradients with byte colour keys and older bit fields of 16 bits.
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/Transfer/BitFieldTransfer.h"

class JsonDocumentRead;

// Version 1 (or none): bit 5 of the value also sets bits 16-31.
void ReadJsonBitField(JsonDocumentRead& reader, BitField& value);
// Version 1 (or none): the keys are byte colours, divided by 255. The key counts are capped at
// 8 and both kinds of keys validated.
void ReadJsonGradient(JsonDocumentRead& reader, Gradient& value);

template <typename T> constexpr bool kHasJsonTypeRead = false;
template <> inline constexpr bool kHasJsonTypeRead<BitField> = true;
template <> inline constexpr bool kHasJsonTypeRead<Gradient> = true;
inline void ReadJsonType(JsonDocumentRead& reader, BitField& value) { ReadJsonBitField(reader, value); }
inline void ReadJsonType(JsonDocumentRead& reader, Gradient& value) { ReadJsonGradient(reader, value); }

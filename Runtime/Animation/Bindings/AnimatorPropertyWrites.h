#pragma once
// Writing an animator's evaluated values into the properties its curves are bound to: floats from
// the float section, integer curves from the integer section, object references from the integer
// section after the integer curves' entries. Records of one target follow each other; the target
// is told once per run, after its last record, when one of its values changed. A record whose
// target was not found stays cleared and is skipped. Main thread.
#include "Runtime/Animation/Bindings/AnimationBindingCache.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

void WriteValueProperties(const BoundProperty* bindings, uint32_t count, const vintral::ValueArray& values);
void WriteIntegerProperties(const BoundProperty* bindings, uint32_t count, const vintral::ValueArray& values);
// `firstValue` is the integer entry of the first record: the count of integer curves.
void WriteObjectProperties(const BoundProperty* bindings, uint32_t count, uint32_t firstValue,
                           const vintral::ValueArray& values);

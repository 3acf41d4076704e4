#pragma once
// Former class ids and the class ids that replace them, from the class attributes of the type
// registry. Built at player start-up, cleared at shutdown; read-only in between.
#include "Runtime/BaseClasses/RuntimeTypeAttributeKind.h"
#include <cstdint>

// The attribute data: {count, ids...} of int32.
extern const RuntimeTypeAttributeKind kFormerClassIDListAttribute;
// The attribute data: one int32.
extern const RuntimeTypeAttributeKind kFormerClassIDAttribute;

void BuildFormerClassIDTable();
void ClearFormerClassIDTable();
// The replacing id, the id itself when none is listed, -1 for a negative id.
int32_t RemapFormerClassID(int32_t classID);

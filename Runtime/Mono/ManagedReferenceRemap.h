#pragma once
// The engine object references of managed fields as the reference remap pass visits them: each
// id goes through the pass's functor with the current meta flags, and is replaced by the id the
// functor returns only when the pass writes back. Runs on the thread of the remap pass.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class ReferenceRemapTransfer;
struct GUIStyle;

// The command's meta flags are on the flag stack while the functor sees the id.
void RemapInstanceID(ReferenceRemapTransfer& transfer, InstanceID& id, uint32_t metaFlags);
// Every id in list order, with one push of the flags around the whole list.
void RemapInstanceIDArray(ReferenceRemapTransfer& transfer, dynamic_array<InstanceID>& ids, uint32_t metaFlags);
// The background of each of the eight states in state order, then the font; the caller pushes a
// command's meta flags around the style (or around a whole list of styles).
void RemapGUIStyleReferences(GUIStyle& style, ReferenceRemapTransfer& transfer);

#pragma once
// A behaviour keeps its control-id list as an opaque byte array (the GUI module alone reads it):
// the list's per-pass fields followed by its entries. Main thread.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

struct ControlIDList;

// An empty or malformed array gives a fresh list.
void LoadControlIDList(const dynamic_array<uint8_t>& bytes, ControlIDList& list);
void StoreControlIDList(const ControlIDList& list, dynamic_array<uint8_t>& bytes);

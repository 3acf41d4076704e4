#pragma once
// Orders a list of persistent objects for loading: scripts first, so that behaviours read after
// them find their classes, then by file and by position in the file to read each file in one
// pass. Any thread; takes the persistent manager's lock.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

// With scriptsOnly, only ids whose stored class is MonoScript are kept. Ids the persistent
// manager does not know count as other objects of no file and keep their relative order.
void SortObjectIDsForLoading(dynamic_array<InstanceID>& ids, bool scriptsOnly);

#pragma once
// Conversions between a managed list of UIVertex and per-channel managed lists. Each output list
// is refilled: a backing array shorter than the count is replaced by a new one, the elements are
// written, the count set and the modification counter incremented. The lists arrive untyped,
// their element types fixed by position. A null list raises System.ArgumentNullException before
// anything is written. Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

namespace UI
{
void SplitUIVertexStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                          ScriptingObjectPtr uv0, ScriptingObjectPtr uv1, ScriptingObjectPtr uv2,
                          ScriptingObjectPtr uv3, ScriptingObjectPtr normals, ScriptingObjectPtr tangents);
// The index list becomes 0 .. n - 1 for the n vertices.
void SplitIndicesStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr indices);
// One output vertex per index, assembled from that element of every channel list. An index
// outside any channel list raises System.ArgumentException and leaves the output untouched.
void CreateUIVertexStream(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                          ScriptingObjectPtr uv0, ScriptingObjectPtr uv1, ScriptingObjectPtr uv2,
                          ScriptingObjectPtr uv3, ScriptingObjectPtr normals, ScriptingObjectPtr tangents,
                          ScriptingObjectPtr indices);
} // namespace UI

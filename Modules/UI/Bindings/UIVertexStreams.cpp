/*
 * Copies vertex data between one managed list of whole vertices and one managed list per channel,
 * working directly on the backing arrays. Each public function first checks its lists for null,
 * then reads counts and element pointers, and gets its output storage from Refill. Creating a
 * stream also checks every index before Refill touches the output, so a refused call changes
 * nothing.
 */
#include "Modules/UI/Bindings/UIVertexStreams.h"

#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdint>
#include <initializer_list>

namespace UI
{
namespace
{
namespace Api = Managed::VorunEngine;
template <class T> using List = Managed::System::Collections::Generic::List<T>;

// Position 12, normal 12, tangent 16, colour 4 and four texture coordinates of 8 bytes each make
// 76, with no padding.
static_assert(sizeof(Api::UIVertex) == 76, "the managed vertex record is read and written as laid out");

// The cast checks nothing. T must be the element type that the parameter's position stands for.
template <class T> List<T>* AsList(ScriptingObjectPtr object) { return reinterpret_cast<List<T>*>(object); }

// Has to run before the first CountOf or Refill, both of which dereference the list. The exception
// names the same parameter whichever list is null.
void RequireLists(std::initializer_list<ScriptingObjectPtr> lists)
{
    for (ScriptingObjectPtr list : lists)
        if (list == nullptr)
            RaiseArgumentNullException("list");
}

// This is the number of elements in use, which can be smaller than the backing array.
template <class T> int32_t CountOf(ScriptingObjectPtr list) { return AsList<T>(list)->_size; }

// Gives null for a list without a backing array, so the result may be read only below the list's
// count.
template <class T> const T* ElementsOf(ScriptingObjectPtr list)
{
    TorvicArray* items = AsList<T>(list)->_items;
    return items != nullptr ? reinterpret_cast<const T*>(items->elements) : nullptr;
}

// Sizes the list to `count` elements and returns its storage.
template <class T> T* Refill(ScriptingObjectPtr object, int32_t count)
{
    List<T>* list = AsList<T>(object);
    // The null test comes first, so the capacity is asked for only when there is an array. Old
    // elements are not copied to a new array, because the callers overwrite all `count` of them. A
    // list with capacity 8 refilled with 4 keeps its array.
    if (list->_items == nullptr || list->get_Capacity() < count)
        list->_items =
            reinterpret_cast<TorvicArray*>(Managed::System::Collections::Generic::TorvicNewArrayOf<T>(count));
    list->_size = count;
    // Managed enumerators compare this counter, so one that was started before the refill notices
    // the change.
    ++list->_version;
    return reinterpret_cast<T*>(list->_items->elements);
}
} // namespace

void SplitUIVertexStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                          ScriptingObjectPtr uv0, ScriptingObjectPtr uv1, ScriptingObjectPtr uv2,
                          ScriptingObjectPtr uv3, ScriptingObjectPtr normals, ScriptingObjectPtr tangents)
{
    // All nine lists are checked before the first Refill, so a null last list leaves the earlier
    // ones as they were.
    RequireLists({vertices, positions, colors, uv0, uv1, uv2, uv3, normals, tangents});
    const int32_t count = CountOf<Api::UIVertex>(vertices);
    const Api::UIVertex* source = ElementsOf<Api::UIVertex>(vertices);
    Api::Vector3* outPositions = Refill<Api::Vector3>(positions, count);
    Api::Color32* outColors = Refill<Api::Color32>(colors, count);
    Api::Vector2* outUV0 = Refill<Api::Vector2>(uv0, count);
    Api::Vector2* outUV1 = Refill<Api::Vector2>(uv1, count);
    Api::Vector2* outUV2 = Refill<Api::Vector2>(uv2, count);
    Api::Vector2* outUV3 = Refill<Api::Vector2>(uv3, count);
    Api::Vector3* outNormals = Refill<Api::Vector3>(normals, count);
    Api::Vector4* outTangents = Refill<Api::Vector4>(tangents, count);
    // Each output was sized to the same count, so one index serves the source and all eight
    // channels. An empty source leaves eight empty lists.
    for (int32_t i = 0; i < count; ++i)
    {
        const Api::UIVertex& vertex = source[i];
        outPositions[i] = vertex.position;
        outColors[i] = vertex.color;
        outUV0[i] = vertex.uv0;
        outUV1[i] = vertex.uv1;
        outUV2[i] = vertex.uv2;
        outUV3[i] = vertex.uv3;
        outNormals[i] = vertex.normal;
        outTangents[i] = vertex.tangent;
    }
}

// The vertices are read only for their count: four of them give 0, 1, 2, 3.
void SplitIndicesStreams(ScriptingObjectPtr vertices, ScriptingObjectPtr indices)
{
    RequireLists({vertices, indices});
    const int32_t count = CountOf<Api::UIVertex>(vertices);
    int32_t* out = Refill<int32_t>(indices, count);
    for (int32_t i = 0; i < count; ++i)
        out[i] = i;
}

// Works in three steps: find the shortest channel, check every index against it, then size the
// output and copy. The number of indices need not be a multiple of three.
void CreateUIVertexStream(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                          ScriptingObjectPtr uv0, ScriptingObjectPtr uv1, ScriptingObjectPtr uv2,
                          ScriptingObjectPtr uv3, ScriptingObjectPtr normals, ScriptingObjectPtr tangents,
                          ScriptingObjectPtr indices)
{
    RequireLists({vertices, positions, colors, uv0, uv1, uv2, uv3, normals, tangents, indices});
    // Every index must lie inside every channel list; the shortest list bounds them all.
    int64_t channelCount = INT64_MAX;
    // Counts of 4 with a single 3 among them give 3, so index 3 is refused although seven channels
    // have it. An empty channel gives 0 and thereby refuses every index.
    for (int32_t n : {CountOf<Api::Vector3>(positions), CountOf<Api::Color32>(colors), CountOf<Api::Vector2>(uv0),
                      CountOf<Api::Vector2>(uv1), CountOf<Api::Vector2>(uv2), CountOf<Api::Vector2>(uv3),
                      CountOf<Api::Vector3>(normals), CountOf<Api::Vector4>(tangents)})
        channelCount = n < channelCount ? n : channelCount;
    const int32_t count = CountOf<int32_t>(indices);
    const int32_t* index = ElementsOf<int32_t>(indices);
    // The whole index list is checked before anything is written, so a bad last index does not
    // leave a half-filled output.
    for (int32_t j = 0; j < count; ++j)
        if (index[j] < 0 || index[j] >= channelCount)
            RaiseArgumentException("Index %d at position %d is outside the vertex channels (%lld elements).", index[j],
                                   j, static_cast<long long>(channelCount));
    const Api::Vector3* inPositions = ElementsOf<Api::Vector3>(positions);
    const Api::Color32* inColors = ElementsOf<Api::Color32>(colors);
    const Api::Vector2* inUV0 = ElementsOf<Api::Vector2>(uv0);
    const Api::Vector2* inUV1 = ElementsOf<Api::Vector2>(uv1);
    const Api::Vector2* inUV2 = ElementsOf<Api::Vector2>(uv2);
    const Api::Vector2* inUV3 = ElementsOf<Api::Vector2>(uv3);
    const Api::Vector3* inNormals = ElementsOf<Api::Vector3>(normals);
    const Api::Vector4* inTangents = ElementsOf<Api::Vector4>(tangents);
    // The output is sized by the indices, not by the channels, and only after the last check that
    // can raise.
    Api::UIVertex* out = Refill<Api::UIVertex>(vertices, count);
    // Indices 0, 1, 2, 2, 3, 0 give six vertices, with elements 0 and 2 written out twice.
    for (int32_t j = 0; j < count; ++j)
    {
        const int32_t i = index[j];
        out[j].position = inPositions[i];
        out[j].normal = inNormals[i];
        out[j].tangent = inTangents[i];
        out[j].color = inColors[i];
        out[j].uv0 = inUV0[i];
        out[j].uv1 = inUV1[i];
        out[j].uv2 = inUV2[i];
        out[j].uv3 = inUV3[i];
    }
}
} // namespace UI

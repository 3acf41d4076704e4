#pragma once
// Triangle strips as triangle lists. Window j of a strip (j, j+1, j+2) is a triangle when its
// three indices differ; odd windows swap their first two indices so that every triangle keeps
// the winding of the first. Windows with a repeated index are degenerate joins and are dropped.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <cstdint>

template <typename Index> uint32_t CountTrianglesInStrip(const Index* indices, size_t count)
{
    uint32_t triangles = 0;
    for (size_t j = 0; j + 2 < count; ++j)
    {
        const Index a = indices[j], b = indices[j + 1], c = indices[j + 2];
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}

// out holds 3 x CountTrianglesInStrip entries.
template <typename Index, typename Out> void ConvertStripToTriangleList(const Index* indices, size_t count, Out* out)
{
    for (size_t j = 0; j + 2 < count; ++j)
    {
        const Index a = indices[j], b = indices[j + 1], c = indices[j + 2];
        if (a == b || a == c || b == c)
            continue;
        const bool odd = (j & 1) != 0;
        *out++ = static_cast<Out>(odd ? b : a);
        *out++ = static_cast<Out>(odd ? a : b);
        *out++ = static_cast<Out>(c);
    }
}

template <typename Index, typename Out>
void AppendStripAsTriangleList(const Index* indices, size_t count, dynamic_array<Out>& list)
{
    const size_t first = list.size();
    list.resize_uninitialized(first + 3 * static_cast<size_t>(CountTrianglesInStrip(indices, count)));
    ConvertStripToTriangleList(indices, count, list.data() + first);
}

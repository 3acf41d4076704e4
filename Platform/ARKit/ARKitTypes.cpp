/*
 * Multiplies column-stored matrices by column vectors and, one column at a time, by other
 * matrices; in a product a * b, b therefore acts on a vector first.
 */
#include "Platform/ARKit/ARKitTypes.h"

simd_float4 simd_mul(const simd_float4x4& a, const simd_float4& v)
{
    const simd_float4* c = a.columns;
    return {c[0].x * v.x + c[1].x * v.y + c[2].x * v.z + c[3].x * v.w,
            c[0].y * v.x + c[1].y * v.y + c[2].y * v.z + c[3].y * v.w,
            c[0].z * v.x + c[1].z * v.y + c[2].z * v.z + c[3].z * v.w,
            c[0].w * v.x + c[1].w * v.y + c[2].w * v.z + c[3].w * v.w};
}

simd_float4x4 simd_mul(const simd_float4x4& a, const simd_float4x4& b)
{
    simd_float4x4 result;
    for (int j = 0; j < 4; ++j)
        result.columns[j] = simd_mul(a, b.columns[j]);
    return result;
}

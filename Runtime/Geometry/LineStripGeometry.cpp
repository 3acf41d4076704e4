/*
 * Turns a polyline into the data a line mesh is built from, and packs single vertices into a byte
 * stream. CalculateLineStripData transforms the points, walks them once for lengths, width ratios
 * and perpendiculars, then intersects the offset edges of neighbouring segments to get the joins.
 * The walk carries the last usable direction forward and may still rewrite the previous point's
 * perpendicular, so the joins have to wait until it has ended. The two vertex writers use none of
 * this data; they only advance the caller's cursor.
 */
#include "Runtime/Geometry/LineStripGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Compared with a squared length, so a delta is usable from a length of 0.001.
constexpr float kUsableDelta = 1e-6f;

// Keeps w and does no perspective divide, so later differences and lengths cover four components.
Vector4f Transform4(const Matrix4x4f& m, const Vector3f& p)
{
    Vector4f out;
    for (int row = 0; row < 4; ++row)
        out[row] = m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    return out;
}

Vector4f Difference(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
float SquaredLength(const Vector4f& v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }
float SquaredLength(const Vector2f& v) { return v.x * v.x + v.y * v.y; }

// The unit vector, or the fallback when the vector has no direction.
Vector2f NormalizeOr(const Vector2f& v, const Vector2f& fallback)
{
    const float squared = SquaredLength(v);
    // The negated test sends NaN to the fallback as well as zero; the second one catches a squared
    // length that overflowed.
    if (!(squared > 0.0f) || !std::isfinite(squared))
        return fallback;
    const float inverse = 1.0f / std::sqrt(squared);
    return Vector2f(v.x * inverse, v.y * inverse);
}

// At least 0.01 in magnitude, with the sign bit kept (a negative zero counts as negative).
float AwayFromZero(float x)
{
    const float magnitude = std::max(std::fabs(x), 0.01f);
    return std::signbit(x) ? -magnitude : magnitude;
}
} // namespace

void CalculateLineStripData(LineStripData& data, float totalLength[4], const Matrix4x4f& matrix, const Vector3f* points,
                            float width)
{
    const uint64_t n = data.count;
    const bool closed = data.closed != 0;
    Vector4f* positions = data.positions;
    if (closed)
    {
        // Input points fill entries 1 to n - 3 and the others wrap around: with n = 6, points A B
        // C become C A B C A B.
        for (uint64_t i = 1; i + 2 < n; ++i)
            positions[i] = Transform4(matrix, points[i - 1]);
        positions[0] = positions[n - 3];
        positions[n - 2] = positions[1];
        positions[n - 1] = positions[2];
    }
    else
    {
        for (uint64_t i = 0; i < n; ++i)
            positions[i] = Transform4(matrix, points[i]);
    }

    const float inverseTwiceWidth = 1.0f / (2.0f * width);
    float total = 0.0f;
    Vector4f lastUsable(1.0f, 0.0f, 0.0f, 0.0f);
    for (uint64_t i = 0; i < n; ++i)
    {
        // Point 0 has no segment behind it and shares that of point 1. Deltas run backwards, from
        // a point to its predecessor.
        const uint64_t j = std::max<uint64_t>(i, 1);
        const Vector4f delta = Difference(positions[j - 1], positions[j]);
        const float squared = SquaredLength(delta);
        const float length = squared > 0.0f ? std::sqrt(squared) : 0.0f;
        // Wrap-around entries of a closed loop would count segments twice; with n = 6 only entries
        // 2, 3 and 4 add to the total.
        const bool counted = closed ? (i > 1 && i != n - 1) : i != 0;
        data.segmentLengths[i] = counted ? length : 0.0f;
        if (counted)
            total += length;
        const float planar = delta.x * delta.x + delta.y * delta.y;
        data.widthRatios[i] = (planar > 0.0f ? std::sqrt(planar) : 0.0f) * inverseTwiceWidth;

        Vector4f direction = lastUsable;
        if (squared >= kUsableDelta)
            direction = lastUsable = delta;
        else if (j < n - 1)
        {
            // A segment too short to give a direction borrows from the one after it. Only one
            // segment is looked at; if that is short too, the last usable direction stays.
            const Vector4f next = Difference(positions[j], positions[j + 1]);
            if (SquaredLength(next) >= kUsableDelta)
                direction = lastUsable = next;
        }

        const Vector2f fallback = i > 0 ? data.perpendiculars[i - 1] : Vector2f(0.0f, 1.0f);
        if (data.alignment == kLineAlignmentTransformZ)
            data.perpendiculars[i] = NormalizeOr(Vector2f(direction.y, -direction.x), fallback);
        else
        {
            const Vector4f& p = positions[i];
            // The result is the x and y of position cross direction. Keeping the coordinates off
            // zero stops a point at the origin from cancelling the product.
            const float sx = AwayFromZero(p.x), sy = AwayFromZero(p.y), sz = AwayFromZero(p.z);
            data.perpendiculars[i] = NormalizeOr(
                Vector2f(sy * direction.z - sz * direction.y, sz * direction.x - sx * direction.z), fallback);
        }

        if (i >= 1 && length < 2.0f * width && (!closed || i + 2 < n))
        {
            // On a short segment both end perpendiculars move towards their average. Up to a ratio
            // of 0.5, a is 0 and they become equal; at 0.75, a is 0.5 and half of their difference
            // stays.
            const float a = 2.0f * std::max(data.widthRatios[i] - 0.5f, 0.0f);
            Vector2f& previous = data.perpendiculars[i - 1];
            Vector2f& current = data.perpendiculars[i];
            const Vector2f average = (previous + current) * 0.5f;
            previous = NormalizeOr(average + (previous - average) * a, previous);
            // The fallback is the value just written above, so opposite perpendiculars with a = 0
            // end up equal.
            current = NormalizeOr(average + (current - average) * a, previous);
        }
    }

    if (n >= 3)
    {
        for (uint64_t i = 0; i + 2 < n; ++i)
        {
            const Vector2f d1 = data.perpendiculars[i + 1];
            const Vector2f d2 = data.perpendiculars[i + 2];
            // The limit is 1 up to a ratio of one third, 1.5 at 0.5 and 3 from 1 upwards.
            const float limit = std::max(1.0f, 3.0f * std::clamp(data.widthRatios[i], 0.0f, 1.0f));
            // Slope of the edge at right angles to the perpendicular. A y of zero gives an
            // infinite slope, which the clamp makes finite; the sign of that zero picks the side.
            const float k1 = std::clamp(-d1.x / d1.y, -1e5f, 1e5f);
            const float k2 = std::clamp(-d2.x / d2.y, -1e5f, 1e5f);
            Vector2f join;
            if (std::fabs(k1 - k2) < 1e-5f)
                join = -d1;
            else
            {
                // Each edge is the line y = b + k * x through -d. For d1 = (0, 1) and d2 = (1, 0),
                // k is 0 and -1e5, b is -1 and -1e5, and they meet at (-0.99999, -1).
                const float b1 = -d1.y + k1 * d1.x;
                const float b2 = -d2.y + k2 * d2.x;
                const float x = (b2 - b1) / (k1 - k2);
                const float y = b1 + k1 * x;
                // Fades the miter back to -d1 when the perpendiculars are nearly equal or nearly
                // opposite; it counts in full once both squared lengths reach 0.02.
                const float s = std::min(std::clamp(50.0f * SquaredLength(d2 - d1), 0.0f, 1.0f),
                                         std::clamp(50.0f * SquaredLength(d1 + d2), 0.0f, 1.0f));
                join = (Vector2f(x, y) + d1) * s - d1;
            }
            if (SquaredLength(join) > limit * limit)
                join = NormalizeOr(join, join) * limit;
            data.joins[i] = join;
        }
    }

    total = std::max(total, 1e-6f);
    for (int lane = 0; lane < 4; ++lane)
        totalLength[lane] = total;
}

void WriteLineVertex(uint8_t*& cursor, const Matrix4x4f& matrix, const Vector3f& point, uint32_t color, float u,
                     float v)
{
    const LineVertex vertex = {matrix.MultiplyPoint3(point), color, u, v};
    // Copying bytes lets the cursor stand at any alignment.
    std::memcpy(cursor, &vertex, sizeof(vertex));
    cursor += sizeof(vertex);
}

void WriteLineVertexWithTangent(uint8_t*& cursor, const Matrix4x4f& matrix, const Vector3f& point, uint32_t color,
                                float u, const Vector2f& direction, float v)
{
    LineVertexWithTangent vertex;
    vertex.position = matrix.MultiplyPoint3(point);
    vertex.normal = Vector3f(matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2));
    // This is (direction.y, -direction.x, 0) taken through the matrix without its translation.
    // Nothing is normalised, so the matrix's scale stays in the normal and the tangent.
    vertex.tangent = Vector4f(matrix.Get(0, 0) * direction.y - matrix.Get(0, 1) * direction.x,
                              matrix.Get(1, 0) * direction.y - matrix.Get(1, 1) * direction.x,
                              matrix.Get(2, 0) * direction.y - matrix.Get(2, 1) * direction.x, 1.0f);
    vertex.color = color;
    vertex.u = u;
    vertex.v = v;
    std::memcpy(cursor, &vertex, sizeof(vertex));
    cursor += sizeof(vertex);
}

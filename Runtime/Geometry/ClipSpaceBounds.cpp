/*
 * Projects polygons and grows a box by what is left of them in front of the viewer. Each vertex
 * goes to clip space and is pushed through a chain: the w stage feeds the near stage, which feeds
 * a sink that divides by w and encapsulates the result. Begin and end calls travel down the same
 * chain, so each polygon must be closed before the next one starts.
 */
#include "Runtime/Geometry/ClipSpaceBounds.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

namespace
{
class NormalizedDeviceBounds
{
  public:
    explicit NormalizedDeviceBounds(MinMaxAABB& bounds) : m_Bounds(bounds) {}

    void BeginPolygon() {}
    // The divide waits until both clips are done, because a vertex with negative w would land
    // mirrored through the center.
    void Add(const Vector4f& v) { m_Bounds.Encapsulate(Vector3f(v.x / v.w, v.y / v.w, v.z / v.w)); }
    void EndPolygon() {}

  private:
    MinMaxAABB& m_Bounds;
};

float WValue(const Vector4f& v) { return v.w; }

float NearValue(const Vector4f& v) { return v.z + v.w; }

// One Sutherland-Hodgman stage fed a vertex at a time: it only needs the first and the
// previous vertex, so polygons of any size pass through without storage. It emits exactly
// what the buffered rule would, in the same order.
template <class Next, float (*Value)(const Vector4f&)> class StreamingClipStage
{
  public:
    explicit StreamingClipStage(Next& next) : m_Next(next) {}

    void BeginPolygon()
    {
        m_VertexCount = 0;
        m_Next.BeginPolygon();
    }

    void Add(const Vector4f& v)
    {
        // The first vertex is only remembered; it is emitted later as the start of its edge.
        if (m_VertexCount == 0)
            m_First = v;
        else
            ClipEdge(m_Previous, v);
        m_Previous = v;
        ++m_VertexCount;
    }

    void EndPolygon()
    {
        // The closing edge can still emit vertices, so it has to run before the next stage is told
        // the polygon ended. A polygon wholly removed upstream arrives here with no vertices and
        // has no edge to close.
        if (m_VertexCount > 0)
            ClipEdge(m_Previous, m_First);
        m_Next.EndPolygon();
    }

  private:
    void ClipEdge(const Vector4f& from, const Vector4f& to)
    {
        const float fromValue = Value(from);
        const float toValue = Value(to);
        if (fromValue >= 0.0f)
            m_Next.Add(from);
        // Strictly negative, so an end exactly on the plane is emitted once as a start and adds no
        // second crossing point. With values 3 and -1, t is 3 / 4, three quarters of the way along
        // the edge.
        if (fromValue * toValue < 0.0f)
        {
            const float t = fromValue / (fromValue - toValue);
            m_Next.Add(from + (to - from) * t);
        }
    }

    Next& m_Next;
    Vector4f m_First;
    Vector4f m_Previous;
    int m_VertexCount = 0;
};
} // namespace

void AddClippedPolygonsToClipBounds(const Vector3f* points, const int* vertexCounts, int polygonCount,
                                    const Matrix4x4f& worldToClip, MinMaxAABB& bounds)
{
    NormalizedDeviceBounds sink(bounds);
    StreamingClipStage<NormalizedDeviceBounds, NearValue> nearStage(sink);
    StreamingClipStage<decltype(nearStage), WValue> wStage(nearStage);

    const float* m = worldToClip.m_Data;
    for (int polygon = 0; polygon < polygonCount; ++polygon)
    {
        const int vertexCount = vertexCounts[polygon];
        // Leaves points where it is; a negative count would otherwise step it backwards.
        if (vertexCount <= 0)
            continue;
        wStage.BeginPolygon();
        for (int i = 0; i < vertexCount; ++i)
        {
            const Vector3f& p = points[i];
            wStage.Add(
                Vector4f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                         m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]));
        }
        wStage.EndPolygon();
        points += vertexCount;
    }

    bounds.m_Min = Max(bounds.m_Min, Vector3f(-1.0f, -1.0f, -1.0f));
    bounds.m_Max = Min(bounds.m_Max, Vector3f(1.0f, 1.0f, 1.0f));
}

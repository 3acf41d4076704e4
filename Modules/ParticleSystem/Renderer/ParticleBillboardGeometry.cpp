/*
 * Turns the particles of a store into quads of four vertices and writes them at a caller's cursor.
 * GenerateBillboardParticleGeometry checks the vertex layout, stages the custom streams if they
 * are in use and sets up a QuadBuilder, which works out the shared axes once. WriteQuads then
 * walks the particles in draw order: Gather reads one from the store, QuadBuilder::Build places
 * its corners for the render mode, and normals, colour and texture corners are added. The quad
 * count is rounded up to a multiple of four here and in ParticleBillboardVertexCount, and the two
 * must stay in step.
 */
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/SVDInverse3x3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A squared length: vectors shorter than about 1e-15 count as having no direction.
constexpr float kTinySquare = 1e-30f;
// Squared as well, so a pivot shorter than about 0.0032 is treated as no pivot.
constexpr float kGeneralPivotSquare = 1e-5f;
// Keeps the divisor in Build above zero, so a particle of size 0 gives a half size of 0 and not
// NaN.
constexpr float kMinQuadSize = 1e-6f;
constexpr float kQuarterTurn = 0.78539819f;
constexpr uint32_t kFlipUOffset = 0x294FB5C7u;
constexpr uint32_t kFlipVOffset = 0x00D4CB82u;

// Texture corners 0-3: (0, 1), (1, 1), (1, 0), (0, 0).
constexpr float kCornerU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
constexpr float kCornerV[4] = {1.0f, 1.0f, 0.0f, 0.0f};
// The texture corner each quad corner shows, by flip U + 2 x flip V.
constexpr uint8_t kCornerOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

// Rounds to the nearest whole number without a library call. At 2^23 a float has no fraction bits
// left, so adding the shift rounds and subtracting it restores the size: 2.7 becomes 8388611, then
// 3. The shift takes x's sign so that negative values round the same way. It needs the two
// operations kept in this order, not folded away as algebra.
float Nearest(float x)
{
    const float shift = std::copysign(8388608.0f, x);
    return (x + shift) - shift;
}

// Approximates sin(2πs), with s in turns. It holds for a quarter turn either side of 0, so SinCos
// folds its angles into that range first.
float TurnPolynomial(float s)
{
    const float s2 = s * s;
    return s * (6.2831850f + s2 * (-41.341660f + s2 * (81.601822f + s2 * (-76.568619f + s2 * 39.657032f))));
}

// Works in turns. The distance d to the nearest whole turn is at most 0.5, so 0.25 - d stays
// within the polynomial's range, and sin(2π(0.25 - d)) is the cosine. The sine is the cosine a
// quarter turn earlier. For 0 radians the cosine uses d = 0 and gives about 1; the sine uses d =
// 0.25 and gives exactly 0.
inline void SinCos(float radians, float& sine, float& cosine)
{
    const float t = radians * 0.15915494f;
    cosine = TurnPolynomial(0.25f - std::fabs(t - Nearest(t)));
    const float shifted = t - 0.25f;
    sine = TurnPolynomial(0.25f - std::fabs(shifted - Nearest(shifted)));
}

// A vector that is too short, or one holding NaN, fails the comparison and gives zero, so nothing
// is divided by a vanishing length.
Vector3f Unit(const Vector3f& v)
{
    const float square = SqrMagnitude(v);
    return square > kTinySquare ? v / std::sqrt(square) : Vector3f(0, 0, 0);
}

Vector3f UnitOr(const Vector3f& v, const Vector3f& fallback)
{
    const float square = SqrMagnitude(v);
    return square > kTinySquare ? v / std::sqrt(square) : fallback;
}

// An axis under the emitter scale, taken in the order x, z, y.
Vector3f ScaleAxis(const Vector3f& a, const Vector3f& scale)
{
    return Vector3f(scale.x * a.x, scale.z * a.y, scale.y * a.z);
}

Vector3f Column(const Matrix4x4f& m, int column)
{
    return Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column));
}

// Holds three axes, one vector each, but m_Inverse uses the same type for the three rows of a
// matrix.
struct Frame3
{
    Vector3f x, y, z;
};

// Everything the corners of one particle are built from.
struct ParticleInput
{
    Vector3f position;
    Vector3f velocity;
    Vector3f angles;
    float width;
    float height;
    float agePercent;
    // The sprite frame's size factors and pivot offset (general form only).
    float spriteSizeX = 1.0f;
    float spriteSizeY = 1.0f;
    float spritePivotX = 0.0f;
    float spritePivotY = 0.0f;
};

// The offsets lead from the particle to corners 0 and 1. Corners 2 and 3 are taken as their
// opposites, so WriteQuads negates the bends of 0 and 1 for them.
struct Quad
{
    Vector3f corners[4];
    Vector3f offset0;
    Vector3f offset1;
};

// Holds what is the same for all particles of one call. Build is const and carries nothing from
// one particle to the next, so the order of the particles does not affect their shapes.
class QuadBuilder
{
  public:
    QuadBuilder(const ParticleFrameParameters& frame, const ParticleRendererSettings& settings, bool general,
                bool angles3D)
        : m_Frame(frame), m_Settings(settings), m_General(general), m_Angles3D(angles3D)
    {
        const Vector3f& scale = frame.emitterScale;
        m_CameraPosition = Column(frame.cameraToWorld, 3);
        m_CameraAxes = {ScaleAxis(Column(frame.cameraToWorld, 0), scale),
                        ScaleAxis(Column(frame.cameraToWorld, 1), scale),
                        ScaleAxis(Column(frame.cameraToWorld, 2), scale)};
        // Facing and velocity alignment also land in the default case, but BuildBillboard ignores
        // m_Axes for them and asks ParticleFrame per particle. Stretched and flat quads use
        // m_CameraAxes whatever the alignment.
        switch (settings.m_RenderAlignment)
        {
        case kParticleRenderAlignmentWorld:
            m_Axes = {ScaleAxis(Vector3f(1, 0, 0), scale), ScaleAxis(Vector3f(0, 1, 0), scale),
                      ScaleAxis(Vector3f(0, 0, 1), scale)};
            break;
        case kParticleRenderAlignmentLocal:
            m_Axes = {ScaleAxis(frame.alignmentAxes[0], scale), ScaleAxis(frame.alignmentAxes[1], scale),
                      ScaleAxis(frame.alignmentAxes[2], scale)};
            break;
        default: m_Axes = m_CameraAxes; break;
        }
        // Only stretched quads work in camera space. The call reads m_CameraPosition, so it has to
        // stay after that assignment.
        if (settings.m_RenderMode == kParticleRenderModeStretch)
            PrepareCameraInverse();
    }

    // Finds the world position and the limited half sizes, then hands over to the shape of the
    // render mode. Stretched quads take the limited half width but the unlimited height, as their
    // length comes from the motion.
    void Build(const ParticleInput& in, Quad& quad) const
    {
        const Vector3f q = m_Frame.simulationToWorld.MultiplyPoint3(in.position);
        // The depth row applies to the simulation-space position, not to the world position q.
        const float depth = m_Frame.depthRow[0] * in.position.x + m_Frame.depthRow[1] * in.position.y +
                            m_Frame.depthRow[2] * in.position.z + m_Frame.depthRow[3];
        const float w0 = in.width;
        // Outside the general form quads are square and the height is ignored, which is why
        // ParticleQuadsNeedGeneralForm must report separate heights.
        const float h0 = m_General ? in.height : in.width;
        // A sprite scales the quad and moves it by its pivot; the renderer's pivot takes the sizes
        // before the sprite's scale.
        const float w = m_General ? w0 * in.spriteSizeX : w0;
        const float h = m_General ? h0 * in.spriteSizeY : h0;
        Vector3f pivot(0, 0, 0);
        // Computed from sizes before the limits below, so a quad that is shrunk or enlarged by
        // them keeps the same pivot shift.
        if (m_General)
            pivot = Vector3f(m_Settings.m_Pivot.x * w0 + w * in.spritePivotX,
                             m_Settings.m_Pivot.y * h0 + h * in.spritePivotY, m_Settings.m_Pivot.z * w0);
        // The larger half size is held between half the lower and half the upper limit.
        const float m = std::max(std::max(w, h), kMinQuadSize);
        // Each limit is a fixed part plus a part that grows with depth.
        const float lower = m_Frame.minOrthographicSize + m_Frame.minSizeFactor * depth;
        const float upper = m_Frame.maxOrthographicSize + m_Frame.maxSizeFactor * depth;
        // A negative lower limit collapses the quad to nothing, while a negative upper limit is
        // ignored. The upper one is applied last, so it wins if the two cross.
        const float lo = lower >= 0.0f ? std::max(m, lower) * 0.5f : 0.0f;
        const float hi = upper >= 0.0f ? std::min(lo, upper * 0.5f) : lo;
        // One factor for both sides keeps the proportions. With w = 2, h = 1 and an upper limit of
        // 1, the half size 1 is cut to 0.5, so k = 0.25 and the half sizes are 0.5 and 0.25.
        const float k = hi / m;
        float hx = w * k;
        float hy = h * k;
        // Particles at 100 percent or more of their age, and those with a NaN age, get zero half
        // sizes. Their vertices are still written, because the vertex count is fixed by the
        // particle count alone.
        if (!(100.0f > in.agePercent))
            hx = hy = 0.0f;
        switch (m_Settings.m_RenderMode)
        {
        case kParticleRenderModeStretch: BuildStretched(in, q, h, hx, quad); break;
        case kParticleRenderModeHorizontalBillboard:
        case kParticleRenderModeVerticalBillboard: BuildFlat(in, q, hx, hy, pivot, quad); break;
        default: BuildBillboard(in, q, hx, hy, pivot, quad); break;
        }
    }

  private:
    // Axes for the two alignments that differ from particle to particle. Facing looks along the
    // line from the camera to the particle; velocity looks along the motion.
    Frame3 ParticleFrame(const ParticleInput& in, const Vector3f& q) const
    {
        const Vector3f& scale = m_Frame.emitterScale;
        Vector3f f, r;
        if (m_Settings.m_RenderAlignment == kParticleRenderAlignmentFacing)
        {
            // The fallbacks cover a particle at the camera's position and one straight along the
            // camera's second axis, where the cross product vanishes.
            f = UnitOr(q - m_CameraPosition, Vector3f(0, 0, 1));
            r = UnitOr(Cross(Column(m_Frame.cameraToWorld, 1), f), Vector3f(1, 0, 0));
        }
        else
        {
            const Vector3f n = UnitOr(in.velocity, Vector3f(0, 0, 1));
            f = m_Frame.simulationToWorld.MultiplyVector3(n);
            // (-n.y, n.x, 0) is at right angles to n in simulation space. For motion straight
            // along z it is zero, and the x axis takes over.
            r = UnitOr(m_Frame.simulationToWorld.MultiplyVector3(Vector3f(-n.y, n.x, 0)), Vector3f(1, 0, 0));
        }
        const Vector3f u = Cross(f, r);
        return {r * scale.x, u * scale.y, f * scale.z};
    }

    // Rotates the axes by the particle's angles, then spans the corners around q. With the x and y
    // angles at 0 the three-angle form reduces to the plain one below.
    void BuildBillboard(const ParticleInput& in, const Vector3f& q, float hx, float hy, const Vector3f& pivot,
                        Quad& quad) const
    {
        const int32_t alignment = m_Settings.m_RenderAlignment;
        const Frame3 axes = alignment == kParticleRenderAlignmentFacing || alignment == kParticleRenderAlignmentVelocity
                                ? ParticleFrame(in, q)
                                : m_Axes;
        Vector3f right, up, out;
        float sz, cz;
        SinCos(in.angles.z, sz, cz);
        if (m_Angles3D)
        {
            float sx, cx, sy, cy;
            SinCos(in.angles.x, sx, cx);
            SinCos(in.angles.y, sy, cy);
            right = axes.x * (cy * cz - sx * sy * sz) + axes.y * (-cx * sz) + axes.z * (sx * cy * sz + sy * cz);
            up = axes.x * (sx * sy * cz + cy * sz) + axes.y * (cx * cz) + axes.z * (sy * sz - sx * cy * cz);
            out = axes.x * (-cx * sy) + axes.y * sx + axes.z * (cx * cy);
        }
        else
        {
            // Positive angles turn right towards -y: at 90 degrees right is -y and up is x.
            right = axes.x * cz - axes.y * sz;
            up = axes.x * sz + axes.y * cz;
            out = axes.z;
        }
        const Vector3f base = q + out * pivot.z;
        // Corners run top left, top right, bottom right, bottom left. This matches the texture
        // corners 0-3, so reordering them would turn or mirror the image.
        quad.corners[0] = base + right * (pivot.x - hx) + up * (pivot.y + hy);
        quad.corners[1] = base + right * (pivot.x + hx) + up * (pivot.y + hy);
        quad.corners[2] = base + right * (pivot.x + hx) + up * (pivot.y - hy);
        quad.corners[3] = base + right * (pivot.x - hx) + up * (pivot.y - hy);
        quad.offset0 = quad.corners[0] - q;
        quad.offset1 = quad.corners[1] - q;
    }

    // Lays the quad in the plane of the two billboard axes, which are given in camera space and
    // mapped to the world through the camera axes. The render alignment plays no part.
    void BuildFlat(const ParticleInput& in, const Vector3f& q, float hx, float hy, const Vector3f& pivot,
                   Quad& quad) const
    {
        const Frame3& axes = m_CameraAxes;
        const auto map = [&axes](const Vector3f& a) { return axes.x * a.x + axes.y * a.y + axes.z * a.z; };
        float s, c;
        // The eighth of a turn points the offsets at corners instead of edges. At angle 0 sine and
        // cosine are both about 0.707, so offset0 has equal shares of +hx and +hy, and offset1 has
        // -hx and +hy.
        SinCos(in.angles.z + kQuarterTurn, s, c);
        const Vector3f& a1 = m_Frame.billboardAxis1;
        const Vector3f& a2 = m_Frame.billboardAxis2;
        quad.offset0 = map(a1 * (hx * c) + a2 * (hy * s));
        quad.offset1 = map(a2 * (hy * c) - a1 * (hx * s));
        Vector3f shift(0, 0, 0);
        if (m_General)
        {
            // The pivot turns by the particle's own angle, without the added eighth, in the plane
            // of the camera's second and third axes; its x part is not turned.
            float sz, cz;
            SinCos(in.angles.z, sz, cz);
            shift = axes.x * pivot.x + axes.y * (pivot.z * cz - pivot.y * sz) + axes.z * (pivot.y * cz + pivot.z * sz);
        }
        // Corners 2 and 3 mirror 0 and 1 through the centre. The pivot shift is added to the
        // corners only, so the offsets used for bent normals do not contain it.
        quad.corners[0] = q + quad.offset0 + shift;
        quad.corners[1] = q + quad.offset1 + shift;
        quad.corners[2] = q - quad.offset0 + shift;
        quad.corners[3] = q - quad.offset1 + shift;
    }

    // The inverse of the camera basis and the translation into camera space.
    void PrepareCameraInverse()
    {
        const Vector3f k0 = Column(m_Frame.cameraToWorld, 0);
        const Vector3f k1 = Column(m_Frame.cameraToWorld, 1);
        const Vector3f k2 = Column(m_Frame.cameraToWorld, 2);
        m_Inverse = {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        m_InverseTranslation = Vector3f(0, 0, 0);
        const float a = (SqrMagnitude(k0) + SqrMagnitude(k1) + SqrMagnitude(k2)) * 0.33333299f;
        // Written as a negated test so that NaN also stops here. The inverse and its translation
        // then stay zero.
        if (!(a >= kTinySquare) || !std::isfinite(a))
            return;
        // The basis scaled to about unit columns, so the determinant test does not depend on the
        // camera's scale; the inverse is scaled back.
        const float scale = 1.0f / std::sqrt(a);
        const Vector3f s0 = k0 * scale, s1 = k1 * scale, s2 = k2 * scale;
        const float determinant = Dot(s0, Cross(s1, s2));
        if (std::fabs(determinant) > 1e-6f)
        {
            // Rows of the inverse: the cross products of the other two columns over the determinant.
            const float f = scale / determinant;
            // Since s = k * scale, the inverse of k is the inverse of s times scale. For a camera
            // scaled by 2, scale is about 0.5 and the rows come out half as long.
            m_Inverse = {Cross(s1, s2) * f, Cross(s2, s0) * f, Cross(s0, s1) * f};
        }
        else
        {
            // A singular basis maps onto the space it spans.
            const Vector4f columns[3] = {Vector4f(s0.x, s0.y, s0.z, 0), Vector4f(s1.x, s1.y, s1.z, 0),
                                         Vector4f(s2.x, s2.y, s2.z, 0)};
            Vector4f inverse[3];
            SVDInverse3x3(columns, inverse);
            // The result holds columns, so row r gathers component r of each of them.
            const auto row = [&](int r) { return Vector3f(inverse[0][r], inverse[1][r], inverse[2][r]) * scale; };
            m_Inverse = {row(0), row(1), row(2)};
        }
        // Comes last because ToCamera reads the m_Inverse just set; it makes the camera's own
        // position map to the origin.
        m_InverseTranslation = -ToCamera(m_CameraPosition, Vector3f(0, 0, 0));
    }

    // Pass a zero translation to map a direction and m_InverseTranslation to map a point.
    Vector3f ToCamera(const Vector3f& world, const Vector3f& translation) const
    {
        return Vector3f(Dot(m_Inverse.x, world), Dot(m_Inverse.y, world), Dot(m_Inverse.z, world)) + translation;
    }

    // The way back from ToCamera, using the camera matrix without the emitter scale.
    Vector3f ToWorld(const Vector3f& camera) const
    {
        return Column(m_Frame.cameraToWorld, 0) * camera.x + Column(m_Frame.cameraToWorld, 1) * camera.y +
               Column(m_Frame.cameraToWorld, 2) * camera.z + m_CameraPosition;
    }

    // Spans a quad between a head at the particle and a tail trailing behind its motion, worked
    // out in camera space so that the width can be kept flat to the view.
    void BuildStretched(const ParticleInput& in, const Vector3f& q, float h, float hx, Quad& quad) const
    {
        const float ex = m_Frame.emitterScale.x;
        const Vector3f head0 = ToCamera(q, m_InverseTranslation);
        const Vector3f motion = m_Frame.cameraVelocity * (m_Settings.m_CameraVelocityScale * ex);
        // Motion as seen from the camera, less the chosen share of the camera's own velocity.
        const Vector3f u = m_Frame.simulationToCamera.MultiplyVector3(in.velocity) - motion;
        const float square = SqrMagnitude(u);
        // Zero for a particle at rest, which drops the terms that need a direction instead of
        // dividing by zero.
        const float r = square > kTinySquare ? 1.0f / std::sqrt(square) : 0.0f;
        // u * r has length 1, so this slides the head along the motion by twice pivot.y times the
        // height.
        Vector3f head = m_General ? head0 + u * (2.0f * m_Settings.m_Pivot.y * h * r) : head0;
        // The length has a part from speed and a part from size. With speed 4, velocity scale 0.5,
        // length scale 2, and ex and h both 1, it is 4 * (0.5 + 2 * 0.25) = 4: 2 from the speed
        // and 2 from the size.
        const Vector3f stretch = u * (m_Settings.m_VelocityScale + m_Settings.m_LengthScale * ex * h * r);
        Vector3f tail = head - stretch;
        // At right angles to the plane through the camera and the streak, so its x and y give the
        // direction across the streak on screen. It vanishes when head and tail are in line with
        // the camera or coincide; the width then stays zero.
        const Vector3f normal = Cross(tail, head);
        const float across = normal.x * normal.x + normal.y * normal.y;
        Vector3f width(0, 0, 0);
        if (across > kTinySquare)
        {
            const float inverse = hx / std::sqrt(across);
            width = Vector3f(normal.x * inverse, normal.y * inverse, 0.0f);
        }
        if (m_General)
        {
            // width is half the quad's width, hence the factor 2: a pivot.x of 0.5 shifts the quad
            // by half its full width.
            head = head + width * (2.0f * m_Settings.m_Pivot.x);
            tail = tail + width * (2.0f * m_Settings.m_Pivot.x);
        }
        const Vector3f halfWidth = m_CameraAxes.x * width.x + m_CameraAxes.y * width.y;
        // Without a pivot the head is the particle itself, so q is used directly and takes no
        // rounding from the trip through camera space.
        const Vector3f headWorld = m_General ? ToWorld(head) : q;
        const Vector3f tailWorld = ToWorld(tail);
        quad.corners[0] = headWorld + halfWidth;
        quad.corners[1] = tailWorld + halfWidth;
        quad.corners[2] = tailWorld - halfWidth;
        quad.corners[3] = headWorld - halfWidth;
        // Corners 0 and 1 lie on the same side of the streak, so both share one offset; their
        // normals bend one way and those of 2 and 3 the other.
        quad.offset0 = halfWidth;
        quad.offset1 = halfWidth;
    }

    // Copies: a builder on the stack is known not to change under the vertex stores.
    const ParticleFrameParameters m_Frame;
    const ParticleRendererSettings m_Settings;
    const bool m_General;
    const bool m_Angles3D;
    Vector3f m_CameraPosition;
    Frame3 m_CameraAxes;
    Frame3 m_Axes;
    // Rows of the camera basis' inverse.
    Frame3 m_Inverse = {};
    Vector3f m_InverseTranslation = Vector3f(0, 0, 0);
};

// The velocity only when the corners use it.
ParticleInput Gather(const ParticleStore& store, size_t p, bool velocity)
{
    ParticleInput in;
    in.position = Vector3f(store.position[0][p], store.position[1][p], store.position[2][p]);
    in.velocity = Vector3f(0, 0, 0);
    if (velocity)
    {
        in.velocity = Vector3f(store.velocity[0][p] + store.animatedVelocity[0][p],
                               store.velocity[1][p] + store.animatedVelocity[1][p],
                               store.velocity[2][p] + store.animatedVelocity[2][p]);
        // The modifier scales the sum of both velocities, so it has to follow the addition.
        if (store.hasSpeedModifier)
            in.velocity = in.velocity * store.speedModifier[p];
    }
    // Without 3D rotation only the z angle is read; the other two streams are left alone.
    in.angles = Vector3f(store.has3DRotation ? store.rotation[0][p] : 0.0f,
                         store.has3DRotation ? store.rotation[1][p] : 0.0f, store.rotation[2][p]);
    // The current size, if the store has one, replaces the base size on each axis.
    const ParticleStreams<3>& size = store.hasCurrentSize ? store.currentSize : store.size;
    in.width = size[0][p];
    in.height = store.has3DSize ? size[1][p] : in.width;
    in.agePercent = store.agePercent[p];
    return in;
}
} // namespace

void ParticleSinCos(float radians, float& sine, float& cosine) { SinCos(radians, sine, cosine); }

// The short form in Build knows neither pivot nor separate height nor sprite scale, so whatever
// uses one of them must be reported here.
bool ParticleQuadsNeedGeneralForm(const ParticleRendererSettings& settings, const ParticleStore& store, bool spriteMode)
{
    return SqrMagnitude(settings.m_Pivot) > kGeneralPivotSquare || store.has3DSize || spriteMode;
}

namespace
{
// Sprite floor(f), held to the list; 0 for NaN.
uint32_t SpriteIndex(float f, uint32_t count)
{
    // count must be at least 1, as count - 1 would wrap around for 0; the callers test for an
    // empty list first.
    const float last = float(count - 1);
    const float g = std::floor(f);
    return g > 0.0f ? uint32_t(std::min(g, last)) : 0u;
}

ParticleSheetCorners WholeTexture()
{
    ParticleSheetCorners c;
    std::copy(std::begin(kCornerU), std::end(kCornerU), c.u);
    std::copy(std::begin(kCornerV), std::end(kCornerV), c.v);
    return c;
}

// Lists the corners in the order of kCornerU and kCornerV: top left, top right, bottom right,
// bottom left.
ParticleSheetCorners Rectangle(float left, float bottom, float right, float top)
{
    return {{left, right, right, left}, {top, top, bottom, bottom}};
}
} // namespace

// Gives the texture corners for frame f, or for the frame after it when next is set. On a sheet of
// 4 by 2 tiles, f = 5.3 is tile 5: row 1, column 1, so u runs from 0.25 to 0.5 and v from 0 to
// 0.5.
ParticleSheetCorners ComputeTextureSheetUVs(const ParticleFrameParameters& frame, float f,
                                            const ParticleTextureSheetFrames& sheet, bool next)
{
    const float g = std::floor(f);
    if (sheet.spriteMode)
    {
        if (sheet.sprites == nullptr || sheet.spriteCount == 0)
            return WholeTexture();
        float index = next ? g + 1.0f : g;
        // The frame after the last is the first again: with 4 frames and f = 3.6, index 4 becomes
        // 0. The negated test also sends NaN there.
        if (next && !(index < frame.frameCount))
            index = 0.0f;
        const ParticleSpriteFrame& s = sheet.sprites[SpriteIndex(index, sheet.spriteCount)];
        return Rectangle(s.minU, s.minV, s.maxU, s.maxV);
    }
    // The low 12 bits hold the tiles per row; at least 1 is used, so the division below is
    // defined.
    const float tilesX = float(std::max(frame.textureSheetWord & 0xFFFu, 1u));
    const float row = std::floor((next ? f + 1.0f : f) / tilesX);
    const float column = (next ? g + 1.0f : g) - tilesX * row;
    const float left = column * frame.inverseTilesX;
    // Rows count down from the top of the texture while v grows upwards, hence the subtraction
    // from 1.
    const float bottom = 1.0f - (row + 1.0f) * frame.inverseTilesY;
    return Rectangle(left, bottom, left + frame.inverseTilesX, bottom + frame.inverseTilesY);
}

// Vertices the caller's buffer must hold: 5 particles round up to 8 quads and so 32 vertices.
// WriteQuads rounds in the same way.
size_t ParticleBillboardVertexCount(size_t particleCount) { return ((particleCount + 3) & ~size_t(3)) * 4; }

namespace
{
// Copies bytes, so the cursor needs no particular alignment in a packed custom vertex.
void Put(uint8_t*& out, const void* value, size_t bytes)
{
    std::memcpy(out, value, bytes);
    out += bytes;
}

// The bytes position, normal, tangent and colour take in a custom vertex.
uint32_t DirectBytes(const ParticleVertexStreamSlots& slots)
{
    // Must list the same fields that WriteQuads puts ahead of the staged record, since the layout
    // check relies on this sum.
    return 12u + (slots.slot[kParticleStreamNormal] != nullptr ? 12u : 0u) +
           (slots.slot[kParticleStreamTangent] != nullptr ? 16u : 0u) +
           (slots.slot[kParticleStreamColor] != nullptr ? 4u : 0u);
}

void PutFloat(uint8_t* place, float value)
{
    if (place != nullptr)
        std::memcpy(place, &value, sizeof(value));
}

void PutVector(uint8_t* place, const Vector3f& value)
{
    if (place != nullptr)
        std::memcpy(place, &value, sizeof(value));
}

// The slot's place in particle p's record.
uint8_t* PlaceOf(const ParticleVertexStreamSlots& slots, uint32_t id, size_t p, uint32_t stride)
{
    // A slot points into the record of particle 0. Null means the stream is not in use, and
    // PutFloat and PutVector then skip the write.
    return slots.slot[id] != nullptr ? slots.slot[id] + p * stride : nullptr;
}
// Mostly references into the arguments and locals of GenerateBillboardParticleGeometry, so a
// context must not outlive that call.
struct QuadContext
{
    const ParticleFrameParameters& frame;
    const ParticleStore& store;
    const ParticleSortEntry* order;
    const ColorRGBA32* colors;
    const ParticleVertexStreamSlots& slots;
    const QuadBuilder& builder;
    uint32_t stride;
    const uint8_t* staging;
    const ParticleTextureSheetFrames& sheet;
    // Bit 30 with frame values, and the channel mask's bits 0 and 1.
    bool animates;
    bool frameUVs;
    bool nextFrameUVs;
    bool flips;
    bool bends;
    bool gatherVelocity;
};

// The quads of every drawn position; the fixed layout and the custom one are separate loops.
template <bool Custom> void WriteQuads(uint8_t*& cursor, const QuadContext& c)
{
    const ParticleFrameParameters& frame = c.frame;
    const ParticleStore& store = c.store;
    const ParticleSortEntry* order = c.order;
    const ColorRGBA32* colors = c.colors;
    const ParticleVertexStreamSlots& slots = c.slots;
    const QuadBuilder builder = c.builder;
    const size_t count = store.GetParticleCount();
    // Must match the rounding in ParticleBillboardVertexCount, or the cursor would run past the
    // space the caller planned.
    const size_t drawn = (count + 3) & ~size_t(3);
    const uint32_t stride = c.stride;
    const uint8_t* staging = c.staging;
    const bool flips = c.flips;
    const bool bends = c.bends;
    const bool gatherVelocity = c.gatherVelocity;
    const ParticleTextureSheetFrames& sheet = c.sheet;
    const bool spriteSizes = c.animates && sheet.spriteMode && sheet.sprites != nullptr && sheet.spriteCount != 0;
    const ParticleSheetCorners whole = WholeTexture();
    for (size_t i = 0; i < drawn; ++i)
    {
        // The lanes past the count repeat the last particle drawn.
        const size_t position = std::min(i, count - 1);
        // The index from the sort list is held to the store's range. From here on p picks the
        // particle, and position matters only for the order of output.
        const size_t p = order != nullptr ? std::min<size_t>(order[position].index, count - 1) : position;
        ParticleInput in = Gather(store, p, gatherVelocity);
        // The frame value is a fraction of the whole animation: 0.5 with 8 frames gives frame 4.
        const float f = c.animates ? frame.frameCount * sheet.frameValues[p] : 0.0f;
        if (spriteSizes)
        {
            const ParticleSpriteFrame& sprite = sheet.sprites[SpriteIndex(f, sheet.spriteCount)];
            in.spriteSizeX = sprite.sizeX;
            in.spriteSizeY = sprite.sizeY;
            in.spritePivotX = sprite.pivotOffsetX;
            in.spritePivotY = sprite.pivotOffsetY;
        }
        const ParticleSheetCorners uv = c.frameUVs ? ComputeTextureSheetUVs(frame, f, sheet, false) : whole;
        Quad quad;
        builder.Build(in, quad);
        const uint8_t* corners = kCornerOrder[0];
        if (flips)
        {
            // Drawn from the particle's stored seed, with separate offsets for U and V, so a
            // particle keeps its flips for as long as its seed stays the same.
            const uint32_t seed = store.randomSeed[p];
            const bool flipU = frame.flipU > ParticleRandom01(seed, kFlipUOffset);
            const bool flipV = frame.flipV > ParticleRandom01(seed, kFlipVOffset);
            corners = kCornerOrder[(flipU ? 1 : 0) + (flipV ? 2 : 0)];
        }
        // Only the direction of an offset counts, not the quad's size; a collapsed quad has zero
        // offsets and keeps the plain normal.
        const Vector3f bend0 = bends ? Unit(quad.offset0) * frame.normalBendFactor : Vector3f(0, 0, 0);
        const Vector3f bend1 = bends ? Unit(quad.offset1) * frame.normalBendFactor : Vector3f(0, 0, 0);
        const Vector3f normals[4] = {frame.normalBend + bend0, frame.normalBend + bend1, frame.normalBend - bend0,
                                     frame.normalBend - bend1};
        if constexpr (!Custom)
        {
            // Typed stores: byte stores could alias every input and force reloads.
            ParticleBillboardVertex* out = reinterpret_cast<ParticleBillboardVertex*>(cursor);
            for (int j = 0; j < 4; ++j)
            {
                out[j].position = quad.corners[j];
                out[j].normal = normals[j];
                // Colours are indexed by particle, not by place in the draw order.
                out[j].color = colors[p];
                out[j].u = uv.u[corners[j]];
                out[j].v = uv.v[corners[j]];
            }
            cursor = reinterpret_cast<uint8_t*>(out + 4);
            continue;
        }
        const Vector3f center = frame.simulationToWorld.MultiplyPoint3(in.position);
        const Vector3f worldVelocity = frame.simulationToWorld.MultiplyVector3(in.velocity);
        // Values shared by all four corners go into the staged record once, before the loop that
        // copies the record out.
        PutVector(PlaceOf(slots, kParticleStreamCenter, p, stride), center);
        PutVector(PlaceOf(slots, kParticleStreamVelocity, p, stride), worldVelocity);
        PutFloat(PlaceOf(slots, kParticleStreamSpeed, p, stride), Magnitude(worldVelocity));
        const Vector3f tangent = Unit(quad.corners[1] - quad.corners[0]);
        // Runs from corner 0 to corner 1, which for a stretched quad means from head to tail.
        const float tangent4[4] = {tangent.x, tangent.y, tangent.z, -1.0f};
        const uint8_t* record = staging + p * stride;
        const ParticleSheetCorners uv1 = c.nextFrameUVs ? ComputeTextureSheetUVs(frame, f, sheet, true) : whole;
        for (int j = 0; j < 4; ++j)
        {
            Put(cursor, &quad.corners[j], sizeof(Vector3f));
            if (slots.slot[kParticleStreamNormal] != nullptr)
                Put(cursor, &normals[j], sizeof(Vector3f));
            if (slots.slot[kParticleStreamTangent] != nullptr)
                Put(cursor, tangent4, sizeof(tangent4));
            if (slots.slot[kParticleStreamColor] != nullptr)
                Put(cursor, &colors[p], sizeof(ColorRGBA32));
            // No staged streams: the vertex ends after the direct fields.
            if (stride == 0)
                continue;
            // Set 0 shows the frame, set 1 the next one.
            const float uv0[2] = {uv.u[corners[j]], uv.v[corners[j]]};
            const float next[2] = {uv1.u[corners[j]], uv1.v[corners[j]]};
            // The four vertices share one staged record. Its texture coordinates and vertex index
            // are rewritten for each corner and copied at once, so these writes must come before
            // the Put below.
            if (uint8_t* place = PlaceOf(slots, kParticleStreamUV0, p, stride))
                std::memcpy(place, uv0, sizeof(uv0));
            if (uint8_t* place = PlaceOf(slots, kParticleStreamUV1, p, stride))
                std::memcpy(place, next, sizeof(next));
            PutFloat(PlaceOf(slots, kParticleStreamVertexIndex, p, stride), float(j));
            Put(cursor, record, stride);
        }
    }
}
} // namespace

// Returns false, with the cursor where it was, when the render mode or the vertex layout does not
// fit; an empty store counts as success and writes nothing.
bool GenerateBillboardParticleGeometry(uint8_t*& cursor, const ParticleFrameParameters& frame,
                                       const ParticleRendererSettings& settings, const ParticleStore& store,
                                       const ParticleSortEntry* order, const ColorRGBA32* colors,
                                       const ParticleTextureSheetFrames& sheet)
{
    // Relies on the order of the render mode values: those past the vertical billboard are not
    // drawn as quads here.
    if (settings.m_RenderMode > kParticleRenderModeVerticalBillboard)
        return false;
    const bool custom = settings.m_UseCustomVertexStreams;
    if (!custom && settings.vertexStride != sizeof(ParticleBillboardVertex))
        return false;
    const size_t count = store.GetParticleCount();
    // Must return before WriteQuads, which computes count - 1.
    if (count == 0)
        return true;
    const uint32_t stride = settings.customStride;
    const uint32_t word = frame.textureSheetWord;
    // Needs both the flag and the values, so WriteQuads may read frameValues without a test of its
    // own whenever animates is set.
    const bool animates = (word & kParticleSheetAnimates) != 0 && sheet.frameValues != nullptr;
    const uint32_t channels = (word >> 24) & 0x3Fu;
    dynamic_array<uint8_t> staging(kMemTempAlloc);
    ParticleVertexStreamSlots slots;
    if (custom)
    {
        // Zeroed, one record per particle with the count rounded up. The slots point into this
        // buffer, so it must not be resized once they are filled.
        staging.resize_initialized(size_t(stride) * ((count + 3) & ~size_t(3)) + 16, 0);
        WriteParticleVertexStreams(settings.activeStreams, staging.data(), stride, store.has3DRotation,
                                   frame.frameCount, store, animates ? sheet.frameValues : nullptr, slots, false);
        // The direct fields and the staged record together must fill the caller's vertex exactly,
        // or each following vertex would start at the wrong place.
        if (DirectBytes(slots) + stride != settings.vertexStride)
            return false;
    }
    const bool general = ParticleQuadsNeedGeneralForm(settings, store, animates && sheet.spriteMode);
    const QuadBuilder builder(frame, settings, general, store.has3DRotation);
    const bool flips = (frame.textureSheetWord & kParticleSheetFlips) != 0;
    // Only stretched quads and velocity-aligned billboards shape their corners by the velocity.
    const bool velocity = settings.m_RenderMode == kParticleRenderModeStretch ||
                          (settings.m_RenderMode == kParticleRenderModeBillboard &&
                           settings.m_RenderAlignment == kParticleRenderAlignmentVelocity);
    // The velocity and speed streams need it too, even where the corners do not.
    const bool velocityStreams =
        custom && (slots.slot[kParticleStreamVelocity] != nullptr || slots.slot[kParticleStreamSpeed] != nullptr);
    const bool bends = frame.normalBendFactor != 0.0f;
    // Filled by position. The last fields are all bools, so a changed order in QuadContext would
    // still compile and swap their meanings.
    const QuadContext context{frame,
                              store,
                              order,
                              colors,
                              slots,
                              builder,
                              stride,
                              staging.data(),
                              sheet,
                              animates,
                              animates && (channels & 1u) != 0,
                              animates && custom && (channels & 2u) != 0,
                              flips,
                              bends,
                              velocity || velocityStreams};
    if (custom)
        WriteQuads<true>(cursor, context);
    else
        WriteQuads<false>(cursor, context);
    return true;
}

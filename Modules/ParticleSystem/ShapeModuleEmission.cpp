// Shape emission: the generator and phases of the shape module, and the placement of new
// particles on each analytic shape, four at a time. Runs in the owning system's update.
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ShapeModule.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// One value per particle of a group of four; lane l belongs to the particle at slot group + l of
// the store.
struct Lanes
{
    float v[4];
    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};

// Takes four numbers from the generator at once and advances it. Each call shifts all later
// numbers, so the order and count of draws decide what a given seed produces.
Lanes Draw(Rand4& random)
{
    Lanes out;
    random.GetFloat(out.v);
    return out;
}

// Tests the squared length, so a zero or tiny vector gives +z instead of a division by about 0.
Vector3f NormalizeOrForward(const Vector3f& v)
{
    const float l = Dot(v, v);
    return l > 1e-30f ? v / std::sqrt(l) : Vector3f(0.0f, 0.0f, 1.0f);
}

// Spreads points evenly over the unit sphere: equal steps in z cover equal areas, so z is taken
// straight from u2 and u1 gives the turn around it. For u2 = 0.5, z is 0 and rho 1, a point on the
// equator.
Vector3f UnitSpherePoint(float u1, float u2)
{
    const float z = 2.0f * u2 - 1.0f;
    const float rr = 1.0f - z * z;
    // Rounding can push rr slightly below 0 near the poles, and the square root would then be NaN.
    const float rho = rr > 0.0f ? std::sqrt(rr) : 0.0f;
    return {rho * std::cos(kTwoPI * u1), rho * std::sin(kTwoPI * u1), z};
}

// The shape's rotation, X first, then Y, then Z.
Quaternionf ShapeRotation(const Vector3f& degrees)
{
    // Half angles in radians, as a quaternion needs them: 90° gives pi / 4.
    const float hx = degrees.x * kPI / 360.0f, hy = degrees.y * kPI / 360.0f, hz = degrees.z * kPI / 360.0f;
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
                sz = std::sin(hz);
    return Quaternionf(sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz);
}

// The value along a range by the parameter's mode, for the k-th particle of a batch of n born
// the fraction born of the step ago.
class ModeValue
{
  public:
    ModeValue(const MultiModeParameter& parameter, float range, float phase, float previousPhase, size_t n,
              bool fullCircle)
        : m_Mode(parameter.mode), m_Range(range), m_Spread(range * parameter.spread), m_Phase(phase),
          m_PreviousPhase(previousPhase)
    {
        // On a full circle the end coincides with the start, so n particles take n gaps: four land
        // at 0, 1/4, 1/2 and 3/4. On an open range the last one reaches the end: 0, 1/3, 2/3 and
        // 1. A single particle divides by 1 instead of 0.
        m_Divisor = fullCircle ? static_cast<float>(n) : (n > 1 ? static_cast<float>(n - 1) : 1.0f);
    }
    // Mode 0 is the only one that uses u in Value; the caller skips the draw for the others.
    bool Draws() const { return m_Mode == 0; }

    float Random(float u) const
    {
        // With a spread the value snaps to multiples of it. Range 1 and spread 0.25 make 4 steps,
        // so u = 0.6 gives floor(2.4) = 2 and the value 0.5.
        if (m_Spread > 0.0f)
            return m_Spread * std::floor(std::ceil(m_Range / m_Spread) * u);
        return m_Range * u;
    }

    float Value(size_t k, float born, float u) const
    {
        if (m_Mode == 0)
            return Random(u);
        // Spaces the batch evenly by index, whatever the phase. In the last group k can run past
        // the batch, and those lanes may get values beyond the range.
        if (m_Mode == 3)
        {
            float v = m_Range * (static_cast<float>(k) / m_Divisor);
            return m_Spread > 0.0f ? m_Spread * std::floor(v / m_Spread) : v;
        }
        // A range of 0 has nothing to sweep.
        if (!(m_Range > 0.0f))
            return 0.0f;
        // born 0 gives the phase at the end of the step, 1 the phase at its start, so particles
        // born within one step are spread along the sweep instead of sharing a point.
        float v = m_Phase + (m_PreviousPhase - m_Phase) * born;
        if (m_Spread > 0.0f)
            v = m_Spread * std::floor(v / m_Spread);
        // Wraps round into the range. With range 2, v = 2.5 gives 0.5; v = -0.5 keeps its sign
        // through trunc and is lifted to 1.5.
        if (m_Mode == 1)
        {
            v -= m_Range * std::trunc(v / m_Range);
            return v < 0.0f ? v + m_Range : v;
        }
        // The remaining mode runs back and forth. j counts ranges and repeats every 2: the first
        // half goes up, the second comes back, so v = 1.25 ranges ends at about 0.75 of the range.
        // fabs mirrors negative phases.
        float j = v / m_Range;
        j = std::fabs(j - 2.0f * std::trunc(j / 2.0f));
        // The small offset keeps the turning point j = 1 just below 1; without it the floor below
        // would turn the far end into 0.
        if (j >= 1.0f)
            j = 2.0f - j - 0.000001f;
        return m_Range * (j - std::floor(j));
    }

  private:
    int32_t m_Mode;
    float m_Range;
    float m_Spread;
    float m_Phase;
    float m_PreviousPhase;
    float m_Divisor;
};
// One group of four new particles: the positions, directions and texture coordinates of their
// emission points.
struct ShapeGroup
{
    // In the shape's own space, before rotation, scale and position. The directions need not have
    // unit length, as FinishEmission normalizes them.
    Vector3f p[4];
    Vector3f d[4];
    // Start at 0 because not every shape sets both coordinates: the edge leaves tv alone.
    float tu[4] = {};
    float tv[4] = {};
};

// The sphere (0) and the hemisphere (2), filled from the inner radius out.
void PlaceInSphere(Rand4& random, int32_t type, float r, float inner, ShapeGroup& g)
{
    const Lanes u1 = Draw(random), u2 = Draw(random), u3 = Draw(random);
    for (int l = 0; l < 4; ++l)
    {
        Vector3f unit = type == 0 ? UnitSpherePoint(u1[l], u2[l]) : Vector3f();
        if (type == 2)
        {
            // z from 0 to 1 covers the upper half of the sphere as evenly as UnitSpherePoint
            // covers the whole.
            const float z = u2[l];
            const float rho = std::sqrt(std::max(1.0f - z * z, 0.0f));
            unit = Vector3f(rho * std::cos(kTwoPI * u1[l]), rho * std::sin(kTwoPI * u1[l]), z);
        }
        // The cube root fills the volume evenly, since volume grows with the cube of the radius.
        // inner therefore acts as the cube of the smallest radius factor: 0.125 would start the
        // points at half of r.
        const float cube = std::cbrt(1.0f - u3[l] + inner * u3[l]);
        g.p[l] = unit * (r * cube);
        g.d[l] = g.p[l];
        g.tu[l] = u1[l];
        // Both types map the same height to the same coordinate: z = 0.5 gives 0.75 on the sphere
        // and on the hemisphere.
        g.tv[l] = type == 0 ? u2[l] : 0.5f + 0.5f * u2[l];
    }
}

// The box volume (5) and the rectangle (18).
void PlaceInBox(Rand4& random, int32_t type, ShapeGroup& g)
{
    const Lanes u1 = Draw(random), u2 = Draw(random);
    // The flat rectangle needs no depth and takes one draw fewer.
    const Lanes u3 = type == 5 ? Draw(random) : Lanes{};
    for (int l = 0; l < 4; ++l)
    {
        // A unit box centred on the origin; its real size comes from the scale in the shape
        // matrix.
        g.p[l] = Vector3f(u1[l] - 0.5f, u2[l] - 0.5f, type == 5 ? u3[l] - 0.5f : 0.0f);
        g.d[l] = Vector3f(0.0f, 0.0f, 1.0f);
        g.tu[l] = u1[l];
        g.tv[l] = u2[l];
    }
}

// The box's shell (15) and edges (16), with the box's thickness.
void PlaceOnBoxFaces(Rand4& random, int32_t type, const Vector3f& boxThickness, ShapeGroup& g)
{
    const Lanes u1 = Draw(random), u2 = Draw(random), u3 = Draw(random);
    uint32_t axis[4];
    random.GetUInt(axis);
    Vector3f q[4];
    for (int l = 0; l < 4; ++l)
    {
        q[l] = Vector3f(u1[l], u2[l], u3[l]);
        // The axis that is treated differently from the other two, chosen per particle.
        const int f = static_cast<int>(axis[l] % 3u);
        // For the shell the chosen axis snaps to 0 or 1, which puts the point on a face. For the
        // edges the other two snap: with f = 1, x and z snap and the point lies on an edge along
        // y.
        for (int j = 0; j < 3; ++j)
            if ((type == 15) == (j == f))
                q[l][j] = q[l][j] >= 0.5f ? 1.0f : 0.0f;
    }
    for (int j = 0; j < 3; ++j)
    {
        const Lanes u = Draw(random);
        // The factor runs from 1 down to 1 minus the thickness of that axis: a thickness of 0.2
        // gives 0.8 to 1, while 0 leaves the coordinate in place. The draw is taken even for a
        // thickness of 0.
        for (int l = 0; l < 4; ++l)
            q[l][j] *= 1.0f - u[l] + (1.0f - boxThickness[j]) * u[l];
    }
    for (int l = 0; l < 4; ++l)
    {
        g.p[l] = q[l] - Vector3f(0.5f, 0.5f, 0.5f);
        g.d[l] = Vector3f(0.0f, 0.0f, 1.0f);
        g.tu[l] = q[l].x;
        g.tv[l] = q[l].y;
    }
}

// What the cone (4) and the cone volume (8) place with.
struct ConeShape
{
    int32_t type;
    float r;
    float inner;
    // The half angle of the cone in radians.
    float alpha;
    float randomDirectionAmount;
    float length;
};

// The cone's base and volume at the arc values of the lanes.
void PlaceInCone(Rand4& random, const ConeShape& cone, const float value[4], ShapeGroup& g)
{
    const Lanes u = Draw(random);
    Lanes ua{}, ub{}, ul{};
    // The plain cone mixes in its random direction here, on the base disc, so the result stays
    // within the cone's angle. Emit passes 0 to FinishEmission for this type, or it would be
    // applied twice.
    if (cone.type == 4 && cone.randomDirectionAmount > 0.0f)
    {
        ua = Draw(random);
        ub = Draw(random);
    }
    if (cone.type == 8)
        ul = Draw(random);
    for (int l = 0; l < 4; ++l)
    {
        const float theta = value[l];
        // q is a squared radius factor, and its square root spreads the points evenly over the
        // disc's area. inner is therefore the square of the smallest factor.
        const float q = 1.0f - u[l] + cone.inner * u[l];
        const float rr = std::sqrt(q);
        float bx = rr * std::cos(theta), by = rr * std::sin(theta);
        g.p[l] = Vector3f(cone.r * bx, cone.r * by, 0.0f);
        // From q, the value before the square root.
        g.tu[l] = 0.5f + 0.5f * q * std::cos(theta);
        g.tv[l] = 0.5f + 0.5f * q * std::sin(theta);
        if (cone.type == 4 && cone.randomDirectionAmount > 0.0f)
        {
            // A random point of the unit disc, kept a little off its centre by 0.999.
            const float rp = std::sqrt(1.0f - 0.999f * ub[l]);
            bx += (rp * std::cos(kTwoPI * ua[l]) - bx) * cone.randomDirectionAmount;
            by += (rp * std::sin(kTwoPI * ua[l]) - by) * cone.randomDirectionAmount;
        }
        // The tilt grows with the distance from the axis. At 25° a rim point leaves at the full
        // 25°, one halfway out at about 13° and one in the centre straight along z.
        g.d[l] = Vector3f(std::sin(cone.alpha) * bx, std::sin(cone.alpha) * by, std::cos(cone.alpha));
        if (cone.type == 8)
        {
            // Away from the rim the direction is shorter than 1. It is normalized so that length
            // times the draw is a true distance along the particle's path.
            const float dd = Dot(g.d[l], g.d[l]);
            const Vector3f along = dd > 1e-30f ? g.d[l] / std::sqrt(dd) : Vector3f(0.0f, 0.0f, 0.0f);
            g.p[l] += along * (cone.length * ul[l]);
        }
    }
}

// The circle (10) at the arc values of the lanes.
void PlaceOnCircle(Rand4& random, float r, float circleInner, const float value[4], ShapeGroup& g)
{
    const Lanes u = Draw(random);
    for (int l = 0; l < 4; ++l)
    {
        const float theta = value[l];
        // circleInner is already squared, so the blend is even over the area and the smallest
        // factor is 1 minus the thickness: a thickness of 0.5 gives 0.25 here and factors from 0.5
        // to 1.
        const float rr = std::sqrt(circleInner + (1.0f - circleInner) * u[l]);
        g.p[l] = Vector3f(r * rr * std::cos(theta), r * rr * std::sin(theta), 0.0f);
        g.d[l] = Vector3f(std::cos(theta), std::sin(theta), 0.0f);
        g.tu[l] = 0.5f + 0.5f * rr * std::cos(theta);
        g.tv[l] = 0.5f + 0.5f * rr * std::sin(theta);
    }
}

// The single-sided edge (12) at the edge values of the lanes.
void PlaceOnEdge(float r, const float value[4], ShapeGroup& g)
{
    for (int l = 0; l < 4; ++l)
    {
        // The values run over 0 to r and are stretched to -r to r, so r is half the length of the
        // edge.
        g.p[l] = Vector3f(2.0f * value[l] - r, 0.0f, 0.0f);
        g.d[l] = Vector3f(0.0f, 1.0f, 0.0f);
        g.tu[l] = value[l] / r;
    }
}

// The donut (17) at the arc values of the lanes.
void PlaceOnDonut(Rand4& random, float r, float inner, float donutRadius, const float value[4], ShapeGroup& g)
{
    const Lanes u1 = Draw(random), u2 = Draw(random);
    for (int l = 0; l < 4; ++l)
    {
        const float theta = value[l];
        // theta runs along the ring by the arc's mode, while phi is a random angle around the
        // tube.
        const float phi = kTwoPI * u1[l];
        const float s = inner + (1.0f - inner) * u2[l];
        const float tube = s * donutRadius;
        // Distance from the donut's axis: with r = 1 and a tube of 0.2 it lies between 0.8 and
        // 1.2.
        const float ring = r + tube * std::cos(phi);
        g.p[l] = Vector3f(ring * std::cos(theta), ring * std::sin(theta), tube * std::sin(phi));
        // Points straight out from the tube's centre line and already has unit length.
        g.d[l] = Vector3f(std::cos(theta) * std::cos(phi), std::sin(theta) * std::cos(phi), std::sin(phi));
        // The texture lies across the tube's cross-section, so the place along the ring does not
        // matter.
        g.tu[l] = 0.5f + 0.5f * s * std::cos(phi);
        g.tv[l] = 0.5f + 0.5f * s * std::sin(phi);
    }
}
} // namespace

void ShapeModule::ResetRandomSeed(const ParticleSystemMainSettings& settings)
{
    Rand4::SetSeed(m_Random, static_cast<uint32_t>(settings.randomSeed));
    // The previous phases go back too, or the next emission would interpolate from where the old
    // run stopped.
    m_RadiusPhase = m_PreviousRadiusPhase = m_ArcPhase = m_PreviousArcPhase = 0.0f;
}

// Must run once per step before Emit, which interpolates between the previous and the current
// phase. The phases grow without wrapping; ModeValue folds them into the range.
void ShapeModule::UpdateModePhases(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state,
                                   float dt)
{
    // The speed curves are read at the position within the cycle, from 0 to 1.
    const float t = state.timeInCycle / settings.lengthInSec;
    m_PreviousRadiusPhase = m_RadiusPhase;
    m_RadiusPhase += dt * radius.speed.Evaluate(t, 1.0f);
    m_PreviousArcPhase = m_ArcPhase;
    m_ArcPhase += dt * arc.speed.Evaluate(t, 1.0f);
}

void ShapeModule::Emit(const ParticlePlaybackState& state, ParticleStore& store, size_t start, size_t count, float step,
                       float offset, const Matrix4x4f& emitter, bool wantsRotationAxes)
{
    const bool arcShape = type == 4 || type == 8 || type == 10 || type == 17;
    const bool meshShape = type == 6 || type == 13 || type == 14;
    const bool placed = arcShape || meshShape || type == 0 || type == 2 || type == 5 || type == 12 || type == 15 ||
                        type == 16 || type == 18;
    // Types without a placement return before any draw, so the store and the generator stay as
    // they were.
    if (!placed || start >= count)
        return;

    const Matrix4x4f shape = BuildShapeMatrix(state);
    if (meshShape)
    {
        EmitFromMesh(store, start, count, emitter, shape, wantsRotationAxes && store.hasAxisOfRotation);
        return;
    }

    const float r = radius.value;
    const float alpha = angle / 360.0f * kTwoPI;
    const float arcRange = arc.value / 360.0f * kTwoPI;
    // Even at a thickness of 1 the inner value stays at 0.001, so the fill never starts exactly at
    // the centre.
    const float inner = std::max(1.0f - radiusThickness, 0.001f);
    const float circleInner = (1.0f - radiusThickness) * (1.0f - radiusThickness);
    const size_t n = count - start;
    // One unit of phase is a whole turn whatever the arc: a phase of 0.25 is 90°, which sweeps an
    // arc of 45° twice. The arc closes on itself only at exactly 360.
    const ModeValue arcValue(arc, arcRange, kTwoPI * m_ArcPhase, kTwoPI * m_PreviousArcPhase, n, arc.value == 360.0f);
    // The edge reads the radius parameter as its range, and its phase is a length rather than a
    // number of turns.
    const ModeValue edgeValue(radius, r, m_RadiusPhase, m_PreviousRadiusPhase, n, false);
    const ModeValue* mode = arcShape ? &arcValue : (type == 12 ? &edgeValue : nullptr);
    const bool rotationAxes = wantsRotationAxes && type != 18 && store.hasAxisOfRotation;
    const float directionAmount = type == 4 ? 0.0f : randomDirectionAmount;
    const ShapeTextureSampler sampler = MakeTextureSampler();

    // Groups are always written whole, so the store needs room for the new particles rounded up to
    // four: start 4 and count 10 write the slots 4 to 11.
    for (size_t group = start; group < count; group += 4)
    {
        ShapeGroup g;
        // Drawn before the shape's own numbers; swapping the two would change every result of a
        // seed.
        Lanes modeDraw{};
        if (mode != nullptr && mode->Draws())
            modeDraw = Draw(m_Random);
        float value[4];
        for (int l = 0; l < 4; ++l)
        {
            const size_t k = group - start + static_cast<size_t>(l);
            // With step 0.1 and offset 0.5, particle 3 was born 0.35 of the step ago. The clamp
            // keeps the surplus lanes of the last group within the step.
            const float born = std::clamp(step * (offset + static_cast<float>(k)), 0.0f, 1.0f);
            value[l] = mode != nullptr ? mode->Value(k, born, modeDraw[l]) : 0.0f;
        }
        switch (type)
        {
        case 0:
        case 2: PlaceInSphere(m_Random, type, r, inner, g); break;
        case 5:
        case 18: PlaceInBox(m_Random, type, g); break;
        case 15:
        case 16: PlaceOnBoxFaces(m_Random, type, boxThickness, g); break;
        case 4:
        // The braces fill ConeShape by position, so they must follow the order of its fields.
        case 8: PlaceInCone(m_Random, {type, r, inner, alpha, randomDirectionAmount, length}, value, g); break;
        case 10: PlaceOnCircle(m_Random, r, circleInner, value, g); break;
        case 12: PlaceOnEdge(r, value, g); break;
        case 17: PlaceOnDonut(m_Random, r, inner, donutRadius, value, g); break;
        default: break;
        }
        FinishEmission(store, group, g.p, g.d, directionAmount, emitter, shape, rotationAxes);
        if (sampler.pixels != nullptr)
            sampler.ApplyToParticles(store, group, g.tu, g.tv);
    }
}

Matrix4x4f ShapeModule::BuildShapeMatrix(const ParticlePlaybackState& state) const
{
    Matrix4x4f shape;
    QuaternionToMatrix(ShapeRotation(m_Rotation), shape);
    const Vector3f& s = state.shapeScale;
    for (int c = 0; c < 3; ++c)
    {
        // Scaling the columns of the rotation applies the scale along the shape's own axes, before
        // it is turned.
        const float columnScale = m_Scale[c] * s[c];
        for (int r = 0; r < 3; ++r)
            shape.Get(r, c) *= columnScale;
    }
    // Set after the scaling, so neither scale affects the position.
    shape.SetPosition(m_Position);
    return shape;
}

void ShapeModule::FinishEmission(ParticleStore& store, size_t group, Vector3f* p, Vector3f* d, float directionAmount,
                                 const Matrix4x4f& emitter, const Matrix4x4f& shape, bool rotationAxes)
{
    // Comes first so that the blends below weigh unit vectors against each other.
    for (int l = 0; l < 4; ++l)
        d[l] = NormalizeOrForward(d[l]);
    if (directionAmount > 0.0f)
    {
        const Lanes u1 = Draw(m_Random), u2 = Draw(m_Random);
        for (int l = 0; l < 4; ++l)
            d[l] += (UnitSpherePoint(u1[l], u2[l]) - d[l]) * directionAmount;
    }
    // Pulls the direction away from the shape's centre; at 1 it points straight out. It uses p
    // before the random offset below, so that offset does not bend it.
    if (sphericalDirectionAmount > 0.0f)
        for (int l = 0; l < 4; ++l)
            d[l] += (NormalizeOrForward(p[l]) - d[l]) * sphericalDirectionAmount;
    // Moves each point by exactly this distance in a random direction, in the shape's units, so
    // the shape's scale stretches the offset too.
    if (randomPositionAmount > 0.0f)
    {
        const Lanes u1 = Draw(m_Random), u2 = Draw(m_Random);
        for (int l = 0; l < 4; ++l)
            p[l] += UnitSpherePoint(u1[l], u2[l]) * randomPositionAmount;
    }
    for (int l = 0; l < 4; ++l)
    {
        const size_t i = group + static_cast<size_t>(l);
        const Vector3f placed = emitter.MultiplyVector3(shape.MultiplyPoint3(p[l]));
        // Added to what the slot holds, so the base position must be in the store beforehand. The
        // velocity below is overwritten.
        for (int axis = 0; axis < 3; ++axis)
            store.position[axis][i] += placed[axis];
        // The shape's scale changes the length, so the direction is normalized after it. A scale
        // in emitter still shows in the stored length.
        const Vector3f direction = emitter.MultiplyVector3(NormalizeOrForward(shape.MultiplyVector3(d[l])));
        for (int axis = 0; axis < 3; ++axis)
            store.velocity[axis][i] = direction[axis];
        if (alignToDirection && store.has3DRotation)
        {
            // Taken in the shape's space, before either matrix, and added to the rotation as
            // radians. A direction along +x adds a pitch of 0 and a yaw of pi / 2.
            const Vector3f& dir = d[l];
            const float l2 = dir.x * dir.x + dir.z * dir.z;
            float a = dir.y, b = 0.0f;
            // A vertical direction has no heading. It keeps a fixed one, set by the sign of y,
            // instead of dividing by 0.
            if (l2 > 1e-30f)
            {
                const float len = std::sqrt(l2);
                a = -dir.x / len;
                b = dir.z / len;
            }
            store.rotation[0][i] += std::atan2(-dir.y, dir.z * b - dir.x * a);
            store.rotation[1][i] += std::atan2(-a, -b);
        }
        if (rotationAxes)
        {
            // At right angles to both z and the direction. The limit of 0.01 is a squared length,
            // so a unit direction within about 6° of z falls back to the particle's offset and
            // then to the y axis.
            Vector3f axis(-d[l].y, d[l].x, 0.0f);
            if (Dot(axis, axis) <= 0.01f)
                axis = Vector3f(-placed.y, placed.x, 0.0f);
            axis = Dot(axis, axis) <= 0.01f ? Vector3f(0.0f, 1.0f, 0.0f) : axis / Magnitude(axis);
            for (int c = 0; c < 3; ++c)
                store.axisOfRotation[c][i] = axis[c];
        }
    }
}

void ShapeModule::CalculateProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Vector3f& shapeScale,
                                            float speeds[2]) const
{
    const float r = radius.value;
    const float alpha = angle / 360.0f * kTwoPI;
    // Types without a case below keep the box passed in, which is then placed like the others.
    MinMaxAABB box(boxMin, boxMax);
    switch (type)
    {
    case 0: box = MinMaxAABB(Vector3f(-r, -r, -r), Vector3f(r, r, r)); break;
    case 2: box = MinMaxAABB(Vector3f(-r, -r, 0.0f), Vector3f(r, r, r)); break;
    case 4: box = MinMaxAABB(Vector3f(-r, -r, 0.0f), Vector3f(r, r, 0.0f)); break;
    case 8:
    {
        // The far rim lies length * sin(alpha) outside the base: radius 1, length 5 and 25° reach
        // about 3.1 sideways and 4.5 along z.
        const float q = r + length * std::sin(alpha);
        box = MinMaxAABB(Vector3f(-q, -q, 0.0f), Vector3f(q, q, length * std::cos(alpha)));
        break;
    }
    case 10: box = MinMaxAABB(Vector3f(-r, -r, -0.1f), Vector3f(r, r, 0.1f)); break;
    case 12: box = MinMaxAABB(Vector3f(-r, -0.1f, -0.1f), Vector3f(r, 0.1f, 0.1f)); break;
    case 17:
    {
        const float outer = r + donutRadius;
        box = MinMaxAABB(Vector3f(-outer, -outer, -donutRadius), Vector3f(outer, outer, donutRadius));
        break;
    }
    case 5:
    case 15:
    case 16: box = MinMaxAABB(Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, 0.5f)); break;
    case 18: box = MinMaxAABB(Vector3f(-0.5f, -0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.0f)); break;
    default: break;
    }
    Quaternionf rotation = ShapeRotation(m_Rotation);
    const float l2 =
        rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    // Removes rounding error from the rotation before it is used for both the placement and the
    // directions.
    rotation = l2 > 1e-30f ? rotation / std::sqrt(l2) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Matrix4x4f placement;
    placement.SetTRS(m_Position, rotation, m_Scale);
    MinMaxAABB placed;
    TransformMinMaxAABB(box, placement, placed);
    placed.m_Min = Scale(placed.m_Min, shapeScale);
    placed.m_Max = Scale(placed.m_Max, shapeScale);

    // Directions particles can leave in; none for shapes without a placement.
    const float inf = std::numeric_limits<float>::infinity();
    // Inverted on purpose: minimum above maximum means that no direction has been set, which is
    // tested before anything is written back.
    MinMaxAABB directions(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    const MinMaxAABB all(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const float sa = std::sin(alpha);
    const MinMaxAABB cone(Vector3f(-sa, -sa, 0.0f), Vector3f(sa, sa, 1.0f));
    if (randomDirectionAmount > 0.0f)
    {
        // PlaceInCone keeps the plain cone's random directions inside its angle, so the narrow box
        // still holds.
        if (type == 4)
            directions = cone;
        else if (type != 7)
        {
            directions = all;
            // The box of directions is symmetric, so the sign of a speed makes no difference. This
            // changes the caller's array.
            speeds[0] = std::fabs(speeds[0]);
            speeds[1] = std::fabs(speeds[1]);
        }
    }
    else
    {
        switch (type)
        {
        case 0:
        case 6:
        case 10:
        case 13:
        case 14:
        case 17: directions = all; break;
        case 2: directions = MinMaxAABB(Vector3f(-1.0f, -1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)); break;
        case 4:
        case 8: directions = cone; break;
        case 5:
        case 15:
        case 16:
        case 18: directions = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)); break;
        case 12: directions = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)); break;
        default: break;
        }
    }
    // Shapes without a placement leave the caller's box as it was.
    if (directions.m_Min.x > directions.m_Max.x)
        return;
    // Rotation alone, as the scale must not stretch how far a particle travels.
    Matrix4x4f turn;
    turn.SetTR(Vector3f(0.0f, 0.0f, 0.0f), rotation);
    MinMaxAABB turned;
    TransformMinMaxAABB(directions, turn, turned);
    for (int axis = 0; axis < 3; ++axis)
    {
        // Travel can only widen the start box: from -1, with a direction down to -1 and a distance
        // of 5, the limit becomes -6, while a path leading inward leaves it at -1.
        float lo = std::min(placed.m_Min[axis], placed.m_Min[axis] + speeds[1] * turned.m_Min[axis]);
        float hi = std::max(placed.m_Max[axis], placed.m_Max[axis] + speeds[1] * turned.m_Max[axis]);
        lo = std::min({lo, speeds[0] * turned.m_Min[axis], speeds[0] * turned.m_Max[axis]});
        hi = std::max({hi, speeds[0] * turned.m_Min[axis], speeds[0] * turned.m_Max[axis]});
        boxMin[axis] = lo;
        boxMax[axis] = hi;
    }
}

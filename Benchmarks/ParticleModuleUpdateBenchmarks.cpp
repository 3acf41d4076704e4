// One pass of a heavy particle module over 100,000 particles, each against a plain scalar loop
// doing the same arithmetic on the same arrays: the force between two constants per particle,
// the speed limit by magnitude with drag by size and speed, the colour over lifetime of a
// blended gradient, the size over lifetime curve, the rotation between two constants, the
// linear velocity over lifetime curves, collisions with three planes, the texture sheet's frame
// positions, two vector streams of custom data and the recording of trail points. The limit's
// and the planes' passes restore the particles first on both sides, as repeated drag would stop
// every particle and repeated bounces would scatter them; the trails' pass moves the particles a
// step first on both sides, so that each pass records. Before the benchmarks run, one pass of
// each module and of its loop must agree on every particle.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/ParticleSystem/Modules/ParticleGradientLookup.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleRotationSpin.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Modules/ParticleSystem/ShapeTextureSampler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Math/Matrix3x3.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
constexpr size_t kParticles = 100000;
constexpr float kStep = 0.02f;
constexpr float kSteps[4] = {kStep, kStep, kStep, kStep};
constexpr float kForceMin[3] = {-1.0f, 2.0f, 0.5f};
constexpr float kForceMax[3] = {1.0f, 4.0f, -0.5f};
constexpr float kLimit = 1.5f;
constexpr float kDampen = 0.4f;
constexpr float kDrag = 0.3f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kSpinMin = -2.0f;
constexpr float kSpinMax = 3.0f;
constexpr float kDirectionChance = 0.3f;
// The gradient's two keys, at times 0 and 1.
constexpr ColorRGBAf kKeys[2] = {{1.0f, 0.8f, 0.2f, 1.0f}, {0.2f, 0.4f, 1.0f, 0.0f}};

// A cubic ease from 0 to 1 (flat ends), as curve keys and as the polynomial the keys make.
void EaseKeys(MinMaxCurve& curve, float scalar)
{
    curve.Reset(kMinMaxCurveCurve, scalar);
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = 0.0f;
    curve.GetOrCreateMaxCurve().curve.Assign(keys, keys + 2);
    curve.UpdatePolynomialFlag();
}
// The ease's coefficients, hidden from the optimiser so that the plain loops evaluate the cubic.
std::array<float, 4> EaseCoefficients()
{
    std::array<float, 4> c = {-2.0f, 3.0f, 0.0f, 0.0f};
    benchmark::DoNotOptimize(c);
    return c;
}

float StartValue(size_t i, int stream)
{
    return static_cast<float>((i * 7919u + static_cast<size_t>(stream) * 104729u) % 1000u) * 0.001f;
}

// The same particles in a system's store and in plain arrays.
struct Particles
{
    ParticleSystemObject made;
    std::vector<float> velocity[3];
    std::vector<float> size;
    std::vector<float> currentSize;
    std::vector<float> agePercent;
    std::vector<uint32_t> seed;
    std::vector<float> angular;
    std::vector<float> animated[3];
    std::vector<float> startVelocity[3];
    std::vector<ColorRGBA32> colors;
    std::vector<ColorRGBA32> storeColors;
    std::vector<ColorRGBA32> startColors;
    std::vector<float> position[3];
    std::vector<float> startPosition[3];
    std::vector<float> frames;
    std::vector<float> storeFrames;
    std::vector<float> custom[2][4];
    // The trails' rings: kTrailRing points of four floats a particle.
    std::vector<float> trailPoints;
    std::vector<uint32_t> trailHead;
    std::vector<uint32_t> trailStart;
    std::vector<uint32_t> trailCount;
    float trailClock = 0.0f;

    Particles()
    {
        ParticleStore& store = made.system.GetParticles();
        store.EnableCurrentSize();
        store.EnableAngularVelocity();
        store.Reserve(kParticles);
        store.Resize(kParticles);
        store.EnableCustomData(0);
        store.EnableCustomData(1);
        store.EnableTrails();
        for (int axis = 0; axis < 3; ++axis)
        {
            velocity[axis].resize(kParticles);
            position[axis].resize(kParticles);
            animated[axis].assign(kParticles, 0.0f);
            std::fill(store.animatedVelocity[axis].begin(), store.animatedVelocity[axis].end(), 0.0f);
        }
        angular.assign(kParticles, 0.0f);
        std::fill(store.angularVelocity[2].begin(), store.angularVelocity[2].end(), 0.0f);
        startColors.resize(kParticles);
        size.resize(kParticles);
        currentSize.resize(kParticles);
        agePercent.resize(kParticles);
        seed.resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                velocity[axis][i] = store.velocity[axis][i] = 4.0f * StartValue(i, axis) - 2.0f;
                position[axis][i] = store.position[axis][i] = 3.0f * StartValue(i, axis + 5) - 1.5f;
            }
            size[i] = store.size[0][i] = 0.2f + StartValue(i, 3);
            currentSize[i] = store.currentSize[0][i] = size[i];
            agePercent[i] = store.agePercent[i] = 100.0f * StartValue(i, 4);
            store.inverseStartLifetime[i] = 0.5f;
            seed[i] = store.randomSeed[i] = static_cast<uint32_t>(i * 2654435761u);
            startColors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 3), 200, 255);
        }
        colors = storeColors = startColors;
        for (int axis = 0; axis < 3; ++axis)
        {
            startVelocity[axis] = velocity[axis];
            startPosition[axis] = position[axis];
        }
        frames.assign((kParticles + 3) / 4 * 4, 0.0f);
        storeFrames = frames;
        for (auto& stream : custom)
            for (std::vector<float>& component : stream)
                component.assign(kParticles, 0.0f);
    }
    ParticleStore& Store() { return made.system.GetParticles(); }
};

// One module's pass set up on a system and the plain loop of the same arithmetic.
struct ModuleCase
{
    const char* name;
    void (*configure)(ParticleSystemModules& modules);
    void (*module)(Particles& p);
    void (*plain)(Particles& p);
    // What the pass writes, in the store and in the plain arrays.
    std::vector<float> (*written)(Particles& p, bool store);
    // Values in [0, 1) that wrap: 0.99999 and 0 are neighbours.
    bool periodic;
};

std::vector<float> Streams(std::initializer_list<const float*> streams)
{
    std::vector<float> out;
    for (const float* stream : streams)
        out.insert(out.end(), stream, stream + kParticles);
    return out;
}

std::vector<float> Velocities(Particles& p, bool store)
{
    ParticleStore& s = p.Store();
    return store ? Streams({s.velocity[0].data(), s.velocity[1].data(), s.velocity[2].data()})
                 : Streams({p.velocity[0].data(), p.velocity[1].data(), p.velocity[2].data()});
}

// Force: random between two constants on each axis, per particle.
void ConfigureForce(ParticleSystemModules& modules)
{
    ForceModule& force = modules.forceModule;
    MinMaxCurve* axes[3] = {&force.x, &force.y, &force.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        axes[axis]->Reset(kMinMaxCurveTwoConstants, kForceMax[axis]);
        axes[axis]->minScalar = kForceMin[axis];
    }
    force.enabled = true;
}

void ForcePass(Particles& p)
{
    Matrix3x3f identity;
    identity.SetIdentity();
    p.made.system.GetModules().forceModule.Update(identity, p.Store(), 0, kParticles, kSteps);
}

void ForcePlain(Particles& p)
{
    for (size_t i = 0; i < kParticles; ++i)
    {
        float r[3];
        ParticleRandom3(p.seed[i], ForceModule::kRandomSalt, r);
        for (int axis = 0; axis < 3; ++axis)
            p.velocity[axis][i] += kStep * (kForceMin[axis] + r[axis] * (kForceMax[axis] - kForceMin[axis]));
    }
}

// Limit velocity: the speed dampened towards a constant limit, then dragged by size and speed,
// from the same start velocities each pass.
void ConfigureLimit(ParticleSystemModules& modules)
{
    ClampVelocityModule& clamp = modules.clampVelocityModule;
    clamp.enabled = true;
    clamp.separateAxis = false;
    clamp.magnitude.Reset(kMinMaxCurveConstant, kLimit);
    clamp.dampen = kDampen;
    clamp.drag.Reset(kMinMaxCurveConstant, kDrag);
    clamp.multiplyDragByParticleSize = true;
    clamp.multiplyDragByParticleVelocity = true;
}

void LimitPass(Particles& p)
{
    ParticleSystem& system = p.made.system;
    ParticleStore& store = p.Store();
    for (int axis = 0; axis < 3; ++axis)
        std::copy(p.startVelocity[axis].begin(), p.startVelocity[axis].end(), store.velocity[axis].begin());
    system.GetModules().clampVelocityModule.Update(system.GetMainSettings(), system.GetState(), store, 0, kParticles,
                                                   kSteps);
}

void LimitPlain(Particles& p)
{
    const float d = 1.0f - std::pow(1.0f - kDampen, 30.0f * kStep);
    for (int axis = 0; axis < 3; ++axis)
        std::copy(p.startVelocity[axis].begin(), p.startVelocity[axis].end(), p.velocity[axis].begin());
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float v[3] = {p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]};
        const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (speed <= 0.0f)
            continue;
        float changed = kLimit < speed ? speed + d * (kLimit - speed) : speed;
        const float half = p.currentSize[i] * 0.5f;
        const float amount = kDrag * (half * (half * kPi)) * changed * changed;
        changed = std::max(changed - kStep * amount, 0.0f);
        for (int axis = 0; axis < 3; ++axis)
            p.velocity[axis][i] = v[axis] / speed * changed;
    }
}

// Colour over lifetime: a blended gradient of two colour and two alpha keys over the start
// colours.
void ConfigureColor(ParticleSystemModules& modules)
{
    ColorModule& color = modules.colorModule;
    color.enabled = true;
    color.gradient.Reset(kMinMaxGradientGradient);
    Gradient& gradient = color.gradient.GetOrCreateMaxGradient();
    gradient.m_Keys[0] = kKeys[0];
    gradient.m_Keys[1] = kKeys[1];
    gradient.m_ColorTimes[0] = gradient.m_AlphaTimes[0] = 0;
    gradient.m_ColorTimes[1] = gradient.m_AlphaTimes[1] = 65535;
    gradient.m_NumColorKeys = gradient.m_NumAlphaKeys = 2;
    gradient.m_Mode = kGradientModeBlend;
}

void ColorPass(Particles& p)
{
    std::copy(p.startColors.begin(), p.startColors.end(), p.storeColors.begin());
    p.made.system.GetModules().colorModule.Update(p.Store(), p.storeColors.data(), 0, kParticles);
}

// The two keys as bytes blended by a weight of 0 to 255 along the lifetime.
void ColorPlain(Particles& p)
{
    const ColorRGBA32 keys[2] = {ColorRGBA32(kKeys[0]), ColorRGBA32(kKeys[1])};
    std::copy(p.startColors.begin(), p.startColors.end(), p.colors.begin());
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float t = std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
        const ColorRGBA32 factor = BlendColorsByWeight(keys[0], keys[1], static_cast<int32_t>(t * 255.0f));
        p.colors[i] = MultiplyColors(p.colors[i], factor);
    }
}

std::vector<float> Colors(Particles& p, bool store)
{
    const std::vector<ColorRGBA32>& colors = store ? p.storeColors : p.colors;
    std::vector<float> out;
    for (const ColorRGBA32& c : colors)
        out.insert(out.end(), {float(c.r), float(c.g), float(c.b), float(c.a)});
    return out;
}

// Size over lifetime: the ease curve up to 1.5 times the start size.
void ConfigureSize(ParticleSystemModules& modules)
{
    modules.sizeModule.enabled = true;
    EaseKeys(modules.sizeModule.curve, 1.5f);
}

void SizePass(Particles& p) { p.made.system.GetModules().sizeModule.Update(p.Store(), 0, kParticles); }

void SizePlain(Particles& p)
{
    const std::array<float, 4> c = EaseCoefficients();
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float t = p.agePercent[i] * 0.01f;
        p.currentSize[i] = p.size[i] * ((((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * 1.5f);
    }
}

std::vector<float> Sizes(Particles& p, bool store)
{
    return Streams({store ? p.Store().currentSize[0].data() : p.currentSize.data()});
}

// Rotation over lifetime: random between two constants about z, its sign from the direction
// chance.
void ConfigureRotation(ParticleSystemModules& modules)
{
    RotationModule& rotation = modules.rotationModule;
    rotation.enabled = true;
    rotation.separateAxes = false;
    rotation.curve.Reset(kMinMaxCurveTwoConstants, kSpinMax);
    rotation.curve.minScalar = kSpinMin;
}

void RotationPass(Particles& p)
{
    p.made.system.GetModules().rotationModule.Update(p.Store(), 0, kParticles, kDirectionChance);
}

void RotationPlain(Particles& p)
{
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float r = ParticleRandom01(p.seed[i], RotationModule::kMagnitudeSalt);
        const float sign =
            kDirectionChance < ParticleRandom01(p.seed[i], kParticleRotationDirectionSalt) ? 1.0f : -1.0f;
        p.angular[i] += sign * (kSpinMin + r * (kSpinMax - kSpinMin));
    }
}

std::vector<float> Spins(Particles& p, bool store)
{
    return Streams({store ? p.Store().angularVelocity[2].data() : p.angular.data()});
}

// Linear velocity over lifetime: the ease curve on each axis, into the simulation space (no
// orbit, no speed modifier).
constexpr float kLinearScalars[3] = {1.0f, 2.0f, -1.0f};

void ConfigureLinear(ParticleSystemModules& modules)
{
    VelocityModule& velocity = modules.velocityModule;
    velocity.enabled = true;
    EaseKeys(velocity.x, kLinearScalars[0]);
    EaseKeys(velocity.y, kLinearScalars[1]);
    EaseKeys(velocity.z, kLinearScalars[2]);
}

void LinearPass(Particles& p)
{
    Matrix3x3f identity;
    identity.SetIdentity();
    const OrbitalTransforms orbit = BuildOrbitalTransforms(false, Matrix4x4f::identity, Matrix4x4f::identity);
    p.made.system.GetModules().velocityModule.Update(identity, orbit, p.Store(), 0, kParticles, kSteps);
}

void LinearPlain(Particles& p)
{
    const std::array<float, 4> c = EaseCoefficients();
    Matrix3x3f m;
    m.SetIdentity();
    benchmark::DoNotOptimize(m);
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float t = p.agePercent[i] * 0.01f;
        const float ease = ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
        float v[3];
        for (int axis = 0; axis < 3; ++axis)
            v[axis] = ease * kLinearScalars[axis];
        for (int row = 0; row < 3; ++row)
            p.animated[row][i] += m.Get(row, 0) * v[0] + m.Get(row, 1) * v[1] + m.Get(row, 2) * v[2];
    }
}

std::vector<float> Animated(Particles& p, bool store)
{
    ParticleStore& s = p.Store();
    return store ? Streams({s.animatedVelocity[0].data(), s.animatedVelocity[1].data(), s.animatedVelocity[2].data()})
                 : Streams({p.animated[0].data(), p.animated[1].data(), p.animated[2].data()});
}

// Collisions with three planes (the floor y = -1, the walls x = 1.2 and z = -1.2, facing in) at
// bounce 0.5, from the same particles each pass.
constexpr float kPlanes[3][4] = {{0, 1, 0, 1}, {-1, 0, 0, 1.2f}, {0, 0, 1, 1.2f}};
constexpr float kBounce = 0.5f;

void ConfigurePlanes(ParticleSystemModules& modules)
{
    CollisionModule& collision = modules.collisionModule;
    collision.enabled = true;
    collision.m_Bounce.Reset(kMinMaxCurveConstant, kBounce);
}

void RestorePositions(Particles& p, ParticleStore* store)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        std::copy(p.startPosition[axis].begin(), p.startPosition[axis].end(),
                  store != nullptr ? store->position[axis].data() : p.position[axis].data());
        std::copy(p.startVelocity[axis].begin(), p.startVelocity[axis].end(),
                  store != nullptr ? store->velocity[axis].data() : p.velocity[axis].data());
    }
}

void PlanesPass(Particles& p)
{
    ParticleSystem& system = p.made.system;
    RestorePositions(p, &p.Store());
    ParticleUpdateContext context(system, kStep);
    for (const auto& plane : kPlanes)
        context.collisionPlanes.push_back(
            CollisionPlane{Vector3f(plane[0], plane[1], plane[2]), plane[3], kInstanceIDNone});
    system.GetModules().collisionModule.Update(context, p.Store(), 0, kStep);
}

// The first plane within the particle's radius that its motion is not parallel to puts it back
// on the contact and reflects its motion, keeping half of the normal part.
void PlanesPlain(Particles& p)
{
    RestorePositions(p, nullptr);
    for (size_t i = 0; i < kParticles; ++i)
    {
        const Vector3f x(p.position[0][i], p.position[1][i], p.position[2][i]);
        const Vector3f v(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
        const float r = p.currentSize[i] * 0.5f;
        for (const auto& plane : kPlanes)
        {
            const Vector3f n(plane[0], plane[1], plane[2]);
            const float d = Dot(n, x) + plane[3];
            const float k = Dot(v, n);
            if (d > r || k == 0.0f)
                continue;
            const Vector3f contact = x + v * (-(d - r) / k);
            const Vector3f offset = x - contact;
            const Vector3f reflected = offset - n * (2.0f * Dot(n, offset));
            const Vector3f placed = contact + reflected - n * ((1.0f - kBounce) * Dot(n, reflected));
            Vector3f velocity = v - n * (2.0f * Dot(n, v));
            velocity = velocity - n * ((1.0f - kBounce) * Dot(n, velocity));
            for (int axis = 0; axis < 3; ++axis)
            {
                p.position[axis][i] = placed[axis];
                p.velocity[axis][i] = velocity[axis];
            }
            break;
        }
    }
}

std::vector<float> Motion(Particles& p, bool store)
{
    ParticleStore& s = p.Store();
    std::vector<float> out = Velocities(p, store);
    const std::vector<float> positions =
        store ? Streams({s.position[0].data(), s.position[1].data(), s.position[2].data()})
              : Streams({p.position[0].data(), p.position[1].data(), p.position[2].data()});
    out.insert(out.end(), positions.begin(), positions.end());
    return out;
}

// Texture sheet frames: the ease curve below one pass, twice over the lifetime, after a start
// frame between two constants.
constexpr float kStartFrameMin = 0.1f;
constexpr float kStartFrameMax = 0.6f;
constexpr float kFrameScalar = 0.9999f;
constexpr float kCycles = 2.0f;

void ConfigureFrames(ParticleSystemModules& modules)
{
    UVModule& uv = modules.uvModule;
    uv.enabled = true;
    uv.tilesX = uv.tilesY = 4;
    uv.cycles = kCycles;
    EaseKeys(uv.frameOverTime, kFrameScalar);
    uv.startFrame.Reset(kMinMaxCurveTwoConstants, kStartFrameMax);
    uv.startFrame.minScalar = kStartFrameMin;
}

void FramesPass(Particles& p) { p.made.system.GetModules().uvModule.Update(p.Store(), p.storeFrames.data()); }

void FramesPlain(Particles& p)
{
    const std::array<float, 4> c = EaseCoefficients();
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float t = p.agePercent[i] * 0.01f;
        const float f = (((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * kFrameScalar;
        const float r = ParticleRandom01(p.seed[i], UVModule::kStartFrameSalt);
        const float v = kStartFrameMin + r * (kStartFrameMax - kStartFrameMin) + kCycles * f;
        p.frames[i] = v - std::floor(v);
    }
}

std::vector<float> Frames(Particles& p, bool store)
{
    return Streams({store ? p.storeFrames.data() : p.frames.data()});
}

// Custom data: stream 0 the ease curve times 1 to 4 on its components, stream 1 between two
// constants per component.
void ConfigureCustomData(ParticleSystemModules& modules)
{
    CustomDataModule& custom = modules.customDataModule;
    custom.enabled = true;
    for (int j = 0; j < CustomDataModule::kComponentCount; ++j)
    {
        EaseKeys(custom.vector[0][j], float(j + 1));
        custom.vector[1][j].Reset(kMinMaxCurveTwoConstants, float(j) + 2.0f);
        custom.vector[1][j].minScalar = float(j);
    }
    custom.mode[0] = custom.mode[1] = kCustomDataModeVector;
}

void CustomDataPass(Particles& p) { p.made.system.GetModules().customDataModule.Update(p.Store(), 0, kParticles); }

void CustomDataPlain(Particles& p)
{
    const std::array<float, 4> c = EaseCoefficients();
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float t = p.agePercent[i] * 0.01f;
        const float ease = ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
        for (int j = 0; j < 4; ++j)
        {
            p.custom[0][j][i] = ease * float(j + 1);
            const float r = ParticleRandom01(p.seed[i], CustomDataModule::kVectorSalt + 4u + uint32_t(j));
            p.custom[1][j][i] = float(j) + r * 2.0f;
        }
    }
}

std::vector<float> CustomData(Particles& p, bool store)
{
    std::vector<float> out;
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 4; ++j)
        {
            const float* values = store ? p.Store().customData[s][size_t(j)].data() : p.custom[s][j].data();
            out.insert(out.end(), values, values + kParticles);
        }
    return out;
}

// Trails: every particle moves a step, then records a point past the minimum distance; points
// expire a tenth of the lifetime (0.2 s) after their stamp.
constexpr float kTrailLifetime = 0.1f;
constexpr float kTrailMinDistance = 0.01f;
constexpr uint32_t kTrailRing = 16;

void ConfigureTrails(ParticleSystemModules& modules)
{
    TrailModule& trail = modules.trailModule;
    trail.enabled = true;
    trail.lifetime.Reset(kMinMaxCurveConstant, kTrailLifetime);
    trail.minVertexDistance = kTrailMinDistance;
}

template <typename Streams> void MoveAStep(Streams& position, const Streams& velocity)
{
    for (int axis = 0; axis < 3; ++axis)
        for (size_t i = 0; i < kParticles; ++i)
            position[axis][i] += velocity[axis][i] * kStep;
}

void TrailsPass(Particles& p)
{
    ParticleSystem& system = p.made.system;
    ParticleStore& store = p.Store();
    MoveAStep(store.position, store.velocity);
    system.GetModules().trailModule.Update(system.GetMainSettings(), system.GetState(), store, 0, kStep);
}

void TrailsPlain(Particles& p)
{
    if (p.trailCount.empty())
    {
        p.trailPoints.assign(size_t(kParticles) * kTrailRing * 4, 0.0f);
        p.trailHead.assign(kParticles, kTrailRing - 1);
        p.trailStart.assign(kParticles, 0);
        p.trailCount.assign(kParticles, 0);
    }
    MoveAStep(p.position, p.velocity);
    p.trailClock += kStep;
    const float clock = p.trailClock;
    constexpr float minDistance2 = kTrailMinDistance * kTrailMinDistance;
    for (size_t i = 0; i < kParticles; ++i)
    {
        float* row = p.trailPoints.data() + i * kTrailRing * 4;
        const float expiry = kTrailLifetime / 0.5f;
        while (p.trailCount[i] > 0 && clock > row[p.trailStart[i] * 4 + 3] + expiry)
        {
            p.trailStart[i] = (p.trailStart[i] + 1) % kTrailRing;
            --p.trailCount[i];
        }
        const float x = p.position[0][i], y = p.position[1][i], z = p.position[2][i];
        if (p.trailCount[i] > 0)
        {
            const float* newest = row + p.trailHead[i] * 4;
            const float dx = x - newest[0], dy = y - newest[1], dz = z - newest[2];
            if (dx * dx + dy * dy + dz * dz <= minDistance2)
                continue;
        }
        p.trailHead[i] = (p.trailHead[i] + 1) % kTrailRing;
        float* point = row + p.trailHead[i] * 4;
        point[0] = x;
        point[1] = y;
        point[2] = z;
        point[3] = clock;
        ++p.trailCount[i];
    }
}

// Each particle's newest point and its point count.
std::vector<float> NewestTrailPoints(Particles& p, bool store)
{
    std::vector<float> out;
    const ParticleTrailRings& rings = p.Store().trailRings;
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float* newest =
            store ? &rings.Row(i)[rings.head[i]].x : p.trailPoints.data() + (i * kTrailRing + p.trailHead[i]) * 4;
        out.insert(out.end(),
                   {newest[0], newest[1], newest[2], newest[3], float(store ? rings.count[i] : p.trailCount[i])});
    }
    return out;
}

constexpr ModuleCase kCases[] = {
    {"Force", ConfigureForce, ForcePass, ForcePlain, Velocities, false},
    {"LimitVelocity", ConfigureLimit, LimitPass, LimitPlain, Velocities, false},
    {"ColorGradient", ConfigureColor, ColorPass, ColorPlain, Colors, false},
    {"SizeCurve", ConfigureSize, SizePass, SizePlain, Sizes, false},
    {"RotationTwoConstants", ConfigureRotation, RotationPass, RotationPlain, Spins, false},
    {"LinearVelocityCurve", ConfigureLinear, LinearPass, LinearPlain, Animated, false},
    {"PlaneCollision", ConfigurePlanes, PlanesPass, PlanesPlain, Motion, false},
    {"TextureSheetFrames", ConfigureFrames, FramesPass, FramesPlain, Frames, true},
    {"CustomDataVectors", ConfigureCustomData, CustomDataPass, CustomDataPlain, CustomData, false},
    {"TrailRecording", ConfigureTrails, TrailsPass, TrailsPlain, NewestTrailPoints, false},
};

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

void ModulePass(benchmark::State& state, const ModuleCase& c)
{
    Particles p;
    c.configure(p.made.system.GetModules());
    for (auto _ : state)
    {
        c.module(p);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void PlainPass(benchmark::State& state, const ModuleCase& c)
{
    Particles p;
    for (auto _ : state)
    {
        c.plain(p);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

// One pass each on the same particles writes the same values, to a rounding.
bool PassesAgree()
{
    bool agree = true;
    for (const ModuleCase& c : kCases)
    {
        Particles p;
        c.configure(p.made.system.GetModules());
        c.module(p);
        c.plain(p);
        const std::vector<float> module = c.written(p, true);
        const std::vector<float> plain = c.written(p, false);
        size_t differing = 0;
        for (size_t i = 0; i < module.size(); ++i)
        {
            float difference = std::fabs(module[i] - plain[i]);
            if (c.periodic)
                difference = std::min(difference, 1.0f - difference);
            if (!(difference <= 1e-4f * (1.0f + std::fabs(plain[i])) + (c.written == Colors ? 1.0f : 0.0f)))
                ++differing;
        }
        if (differing != 0)
        {
            std::fprintf(stderr, "%s: %zu values differ from the plain loop's\n", c.name, differing);
            agree = false;
        }
    }
    return agree;
}
} // namespace

int main(int argc, char** argv)
{
    for (const ModuleCase& c : kCases)
    {
        benchmark::RegisterBenchmark((std::string("BM_ParticleModuleUpdate/") + c.name).c_str(), ModulePass, c);
        benchmark::RegisterBenchmark((std::string("BM_ParticleModuleUpdate/") + c.name + "PlainLoop").c_str(),
                                     PlainPass, c);
    }
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       InitializeObjectModel([](TypeRegistry& registry)
                                                             { RegisterParticleSystemClass(registry); });
                                       return PassesAgree();
                                   },
                                   [] { CleanupObjectModel(); }});
}

/*
 * Tests the light copies from filling to what a camera receives. A fixture writes particles
 * straight into a store, runs Update with a plain frame and collects the visible records of a test
 * camera. The checks rest on copy pointers and reference counts to show which copies were reused,
 * held or freed, and on the filled values for placement, colour and range. Records hold
 * references, so a test that receives lights releases them before it ends or before it expects the
 * copies to be recycled.
 */
#include "Modules/ParticleSystem/Lights/ParticleLightCopies.h"

#include "Modules/ParticleSystem/Modules/LightsModule.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/Lighting/LightDataTestSupport.h"
#include "Runtime/Lighting/SharedLightData.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
const MemLabelId kLabel(kMemParticles);

// One particle: where it is, how it moves, its size and colour.
struct Particle
{
    // Ten units down the negative z axis is in front of the test camera; the tests use positive z
    // for particles behind it.
    Vector3f position{0.0f, 0.0f, -10.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f size{1.0f, 1.0f, 1.0f};
    ColorRGBA32 color{255, 255, 255, 255};
    bool lit = true;
};

// Owns a template light and the copies made from it. The fixture keeps its own reference to the
// light beside the one SetTemplate takes, so a test can change the light's fields, or swap the
// template, and still use source afterwards.
struct Fixture
{
    ParticleStore store{kLabel};
    LightsModule module{kLabel};
    ParticleLightCopies copies{kLabel};
    SharedLightData* source = nullptr;

    explicit Fixture(int32_t type, float range = 2.0f)
    {
        module.enabled = true;
        module.ratio = 1.0f;
        source = LightTestSupport::MakeLightData(type, Vector3f(0.0f, 0.0f, 0.0f), range);
        // The id 7 matters only for comparison: the template test passes 7 again to keep the
        // copies and 8 to drop them.
        copies.SetTemplate(source, 7);
    }
    ~Fixture()
    {
        // The copies let go of the template first, then the fixture drops its own reference.
        copies.ReleaseLights();
        source->Release();
    }

    // Overwrites the whole store, so a test can call it again to move its particles between two
    // fills. Light bits and 3D sizes are enabled just once and are not switched off again.
    void SetParticles(const std::vector<Particle>& particles, bool sizes3D = false)
    {
        store.Resize(particles.size());
        if (!store.hasLightBits)
            store.EnableLightBits();
        if (sizes3D && !store.has3DSize)
            store.Enable3DSize();
        for (size_t i = 0; i < particles.size(); ++i)
        {
            const Particle& p = particles[i];
            for (int axis = 0; axis < 3; ++axis)
            {
                store.position[axis][i] = p.position[axis];
                store.velocity[axis][i] = p.velocity[axis];
                store.animatedVelocity[axis][i] = 0.0f;
                // Without 3D sizes only the x stream is written, which is also the only one
                // FillCopy then reads.
                if (axis == 0 || sizes3D)
                    store.size[axis][i] = p.size[axis];
            }
            store.color[i] = p.color;
            // Gives each particle its own seed, 1, 7920, 15839 and so on, the same in each run.
            store.randomSeed[i] = static_cast<uint32_t>(i * 7919u + 1u);
            // The same age and lifetime for all particles puts them at the same point of the
            // curves.
            store.agePercent[i] = 0.0f;
            store.inverseStartLifetime[i] = 1.0f;
            // Sets the flag directly, so a test picks the lit particles itself and no random
            // choice by ratio is involved.
            ParticleStore::SetBit(store.lightBits, i, p.lit);
        }
    }

    // The default frame has an identity matrix, scale 1 and no colour modules, so positions come
    // through unchanged and the tint is the particle's own colour.
    void Fill(bool cubeRoot = false)
    {
        ParticleLightFrame frame;
        frame.cubeRootSizes = cubeRoot;
        copies.Update(module, store, frame);
    }

    // What one camera receives, with the references the records hold.
    std::vector<SharedLightData*> Receive(int32_t type, dynamic_array<VisibleLight>& records)
    {
        int32_t count = 0;
        copies.AddVisibleLights(type, module.maxLights, LightTestSupport::MakeCameraParameters(), records, count);
        // Holds only if records was empty on entry, because count starts at 0 while records may
        // already have entries.
        EXPECT_EQ(count, static_cast<int32_t>(records.size()));
        std::vector<SharedLightData*> lights;
        // These pointers carry no reference of their own; they stay valid through the records or
        // the copy lists.
        for (const VisibleLight& record : records)
            lights.push_back(record.light);
        return lights;
    }
};

// Spaces the particles 0.1 apart along x, so 30 of them end at x = 2.9, and distinct positions
// tell the copies apart.
std::vector<Particle> InView(size_t n)
{
    std::vector<Particle> particles(n);
    for (size_t i = 0; i < n; ++i)
        particles[i].position = Vector3f(0.1f * static_cast<float>(i), 0.0f, -10.0f);
    return particles;
}

TEST(ParticleLightCopies, OneCopyPerLitParticleInParticleOrder)
{
    Fixture f(kLightPoint);
    std::vector<Particle> particles = InView(6);
    particles[1].lit = false;
    particles[4].lit = false;
    f.SetParticles(particles);
    f.Fill();
    ASSERT_EQ(f.copies.GetActiveCount(), 4u);
    // With 1 and 4 unlit, active copies 0 to 3 belong to particles 0, 2, 3 and 5.
    const size_t lit[] = {0, 2, 3, 5};
    for (size_t k = 0; k < 4; ++k)
    {
        const SharedLightData& copy = *f.copies.GetActive(k);
        EXPECT_EQ(copy.m_LocalToWorld.GetPosition(), particles[lit[k]].position) << k;
        // One reference means the active list is the sole holder, the condition for recycling on
        // the next fill.
        EXPECT_EQ(copy.GetRefCount(), 1);
        EXPECT_NE(copy.m_OwnerInstanceID, kInstanceIDNone);
    }
    // A refill reuses the same copies in place.
    std::vector<SharedLightData*> before;
    for (size_t k = 0; k < 4; ++k)
        before.push_back(f.copies.GetActive(k));
    // Recycling moves the four copies to an empty free list in order and Update takes them from
    // the front, so each returns to its old index and none is left over.
    f.Fill();
    ASSERT_EQ(f.copies.GetActiveCount(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(f.copies.GetActive(k), before[k]);
    EXPECT_EQ(f.copies.GetFreeCount(), 0u);
}

TEST(ParticleLightCopies, ACameraReceivesAtMostMaxLightsOfTheLowestIndices)
{
    struct Case
    {
        const char* name;
        int32_t maxLights;
        std::vector<size_t> outside; // particles placed behind the camera
        size_t expected;
    };
    // In the second case the limit lets the camera visit indices 0 to 19. Particles 3 and 7 are
    // culled there, which leaves 18; particle 25 lies past the limit and changes nothing. No later
    // copy moves up to fill the gaps.
    const Case cases[] = {
        {"30 lit, max 20", 20, {}, 20},
        {"some outside the view", 20, {3, 7, 25}, 18},
        {"max above the count", 40, {}, 30},
        {"max 0", 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        // The short range keeps a light placed behind the camera from reaching into the view.
        Fixture f(kLightPoint, 0.5f);
        f.module.maxLights = c.maxLights;
        std::vector<Particle> particles = InView(30);
        for (size_t i : c.outside)
            particles[i].position = Vector3f(0.0f, 0.0f, 10.0f);
        f.SetParticles(particles);
        f.Fill();
        dynamic_array<VisibleLight> records(kLabel);
        const std::vector<SharedLightData*> lights = f.Receive(kLightPoint, records);
        ASSERT_EQ(lights.size(), c.expected) << c.name;
        // All 30 particles are lit, so active index and particle index agree. next walks the
        // indices and skips the ones placed outside.
        size_t next = 0;
        for (SharedLightData* light : lights)
        {
            while (std::find(c.outside.begin(), c.outside.end(), next) != c.outside.end())
                ++next;
            EXPECT_EQ(light, f.copies.GetActive(next)) << c.name;
            // One reference from the active list and one from the camera's record.
            EXPECT_EQ(light->GetRefCount(), 2) << c.name;
            ++next;
        }
        ReleaseVisibleLights(records);
    }
}

TEST(ParticleLightCopies, CopiesACameraHoldsAreNeitherRecycledNorRefilled)
{
    Fixture f(kLightPoint, 0.5f);
    // A limit of 2 leaves the third copy without a camera reference, so it can be recycled.
    f.module.maxLights = 2;
    f.SetParticles(InView(3));
    f.Fill();
    SharedLightData* held[2] = {f.copies.GetActive(0), f.copies.GetActive(1)};
    SharedLightData* loose = f.copies.GetActive(2);
    dynamic_array<VisibleLight> records(kLabel);
    ASSERT_EQ(f.Receive(kLightPoint, records).size(), 2u);

    // Only y changes, so a copy's height tells whether it was filled before or after the move.
    std::vector<Particle> moved = InView(3);
    for (Particle& p : moved)
        p.position.y = 1.0f;
    f.SetParticles(moved);
    f.Fill();
    // The held copies stay first with their old positions; the loose one is refilled, and two
    // new copies serve the rest.
    ASSERT_EQ(f.copies.GetActiveCount(), 5u);
    EXPECT_EQ(f.copies.GetActive(0), held[0]);
    EXPECT_EQ(f.copies.GetActive(1), held[1]);
    EXPECT_EQ(held[0]->m_LocalToWorld.GetPosition().y, 0.0f);
    // The single free copy goes to particle 0 of the second fill and lands behind the two held
    // ones, at index 2. Two held plus three filled makes five.
    EXPECT_EQ(f.copies.GetActive(2), loose);
    EXPECT_EQ(loose->m_LocalToWorld.GetPosition().y, 1.0f);
    // Once the camera lets go, the next update recycles them.
    ReleaseVisibleLights(records);
    // All five copies are now free to recycle: three are used again for the particles and two
    // remain in the free list.
    f.Fill();
    EXPECT_EQ(f.copies.GetActiveCount(), 3u);
    EXPECT_EQ(f.copies.GetFreeCount(), 2u);
}

TEST(ParticleLightCopies, AnotherTemplateLightFreesEveryCopy)
{
    Fixture f(kLightPoint, 0.5f);
    f.SetParticles(InView(4));
    f.Fill();
    SharedLightData* kept = f.copies.GetActive(0);
    dynamic_array<VisibleLight> records(kLabel);
    // The camera takes just the first copy, so one copy outlives the change of template while the
    // other three lose their last reference.
    f.module.maxLights = 1;
    ASSERT_EQ(f.Receive(kLightPoint, records).size(), 1u);

    // The same light again keeps the copies; another one drops them all before the next fill.
    f.copies.SetTemplate(f.source, 7);
    EXPECT_EQ(f.copies.GetActiveCount(), 4u);
    SharedLightData* other = LightTestSupport::MakeLightData(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f), 3.0f);
    // The new id makes SetTemplate release both lists at once, without waiting for a fill.
    f.copies.SetTemplate(other, 8);
    EXPECT_EQ(f.copies.GetActiveCount(), 0u);
    // The active list's reference is gone, so the one left belongs to the camera's record.
    EXPECT_EQ(f.copies.GetFreeCount(), 0u);
    // The camera's copy outlives the module's release.
    EXPECT_EQ(kept->GetRefCount(), 1);
    f.Fill();
    ASSERT_EQ(f.copies.GetActiveCount(), 4u);
    // The range comes from the new template, which shows that no copy of the old light was reused.
    EXPECT_FLOAT_EQ(f.copies.GetActive(0)->m_Range, 3.0f);
    ReleaseVisibleLights(records);
    // Drops the test's own reference; the copies still hold theirs until the fixture is destroyed.
    other->Release();
}

TEST(ParticleLightCopies, OrientationFollowsTheTemplatesType)
{
    struct Case
    {
        const char* name;
        int32_t type;
        Vector3f velocity;
        Vector3f forward;
    };
    // The first case moves along y, parallel to the usual up vector, and so covers the fallback to
    // x as up. The resting spot covers the default direction, and the point light keeps an
    // unrotated z axis.
    const Case cases[] = {
        {"spot along its velocity", kLightSpot, Vector3f(0.0f, 3.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)},
        {"spot along -x", kLightSpot, Vector3f(-2.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f)},
        {"spot at rest", kLightSpot, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)},
        {"point ignores velocity", kLightPoint, Vector3f(0.0f, 3.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        Fixture f(c.type);
        std::vector<Particle> particles(1);
        particles[0].velocity = c.velocity;
        f.SetParticles(particles);
        f.Fill();
        ASSERT_EQ(f.copies.GetActiveCount(), 1u) << c.name;
        const SharedLightData& copy = *f.copies.GetActive(0);
        const Vector3f forward = copy.m_LocalToWorld.GetAxisZ();
        EXPECT_NEAR(forward.x, c.forward.x, 1e-5f) << c.name;
        EXPECT_NEAR(forward.y, c.forward.y, 1e-5f) << c.name;
        EXPECT_NEAR(forward.z, c.forward.z, 1e-5f) << c.name;
        EXPECT_EQ(copy.m_LocalToWorld.GetPosition(), particles[0].position) << c.name;
        // The particle's position must map back to the light's origin, which ties the inverse
        // matrix to the same placement.
        const Vector3f back = copy.m_WorldToLocal.MultiplyPoint3(particles[0].position);
        EXPECT_NEAR(Magnitude(back), 0.0f, 1e-5f) << c.name;
    }
}

TEST(ParticleLightCopies, ColourSizeAndAlphaShapeEachCopy)
{
    struct Case
    {
        const char* name;
        bool color, range, intensity, sizes3D, cubeRoot;
        ColorRGBA32 particleColor;
        float expectedRange, expectedIntensity;
        ColorRGBAf expectedColor;
    };
    // The channels convert to 1, 0, 0.2 and about 0.502, so a swapped or unscaled channel would
    // show.
    const ColorRGBA32 half{255, 0, 51, 128};
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    const ColorRGBAf tinted(1.0f, 0.0f, 0.2f, 128.0f / 255.0f);
    // With a template range of 2, size 2 gives 4. The 3D size (2, 8, 1) gives the square root of
    // 16, so 8, or the cube root of 16, about 5.04, for meshes. The colour row keeps intensity 2
    // despite the half alpha, because alpha counts only with the intensity flag.
    const Case cases[] = {
        {"2D size scales the range", false, true, false, false, false, half, 4.0f, 2.0f, white},
        {"3D size: square root of x y", false, true, false, true, false, half, 8.0f, 2.0f, white},
        {"3D size drawn as meshes: cube root", false, true, false, true, true, half, 2.0f * 2.5198421f, 2.0f, white},
        {"range off keeps the template's", false, false, false, true, false, half, 2.0f, 2.0f, white},
        {"particle colour", true, false, false, false, false, half, 2.0f, 2.0f, tinted},
        {"alpha scales intensity", false, false, true, false, false, half, 2.0f, 2.0f * 128.0f / 255.0f, white},
    };
    for (const Case& c : cases)
    {
        Fixture f(kLightPoint);
        // Set after SetTemplate and still effective, because the copies keep a pointer to the
        // template and read it at fill time.
        f.source->m_Intensity = 2.0f;
        f.module.color = c.color;
        f.module.range = c.range;
        f.module.intensity = c.intensity;
        std::vector<Particle> particles(1);
        particles[0].size = c.sizes3D ? Vector3f(2.0f, 8.0f, 1.0f) : Vector3f(2.0f, 2.0f, 2.0f);
        particles[0].color = c.particleColor;
        f.SetParticles(particles, c.sizes3D);
        f.Fill(c.cubeRoot);
        ASSERT_EQ(f.copies.GetActiveCount(), 1u) << c.name;
        const SharedLightData& copy = *f.copies.GetActive(0);
        EXPECT_NEAR(copy.m_Range, c.expectedRange, 1e-4f) << c.name;
        EXPECT_NEAR(copy.m_Intensity, c.expectedIntensity, 1e-6f) << c.name;
        EXPECT_NEAR(copy.m_Color.r, c.expectedColor.r, 1e-6f) << c.name;
        EXPECT_NEAR(copy.m_Color.g, c.expectedColor.g, 1e-6f) << c.name;
        EXPECT_NEAR(copy.m_Color.b, c.expectedColor.b, 1e-6f) << c.name;
        EXPECT_NEAR(copy.m_Color.a, c.expectedColor.a, 1e-6f) << c.name;
    }
}

TEST(ParticleLightCopies, AreaCopiesScaleTheirAreaRange)
{
    Fixture f(kLightArea, 5.0f);
    // The two ranges differ so that the test can tell them apart: size 2 doubles the area range to
    // 6 while m_Range stays at 5. The range flag is left at its default, and the 6 depends on that
    // being on.
    f.source->m_AreaRange = 3.0f;
    std::vector<Particle> particles(1);
    particles[0].size = Vector3f(2.0f, 2.0f, 2.0f);
    f.SetParticles(particles);
    f.Fill();
    ASSERT_EQ(f.copies.GetActiveCount(), 1u);
    EXPECT_FLOAT_EQ(f.copies.GetActive(0)->m_AreaRange, 6.0f);
    EXPECT_FLOAT_EQ(f.copies.GetActive(0)->m_Range, 5.0f);
}

TEST(ParticleLightCopies, CopiesNoCameraReceives)
{
    struct Case
    {
        const char* name;
        int32_t templateType;
        int32_t requested;
        bool withTemplate;
        uint8_t alpha;
        uint32_t cullingMask;
    };
    // The first three cases fail on the type, the mask case on the camera check and the alpha case
    // on the intensity threshold. The alpha case leaves the intensity flag at its default and
    // needs it on.
    const Case cases[] = {
        {"a spot camera pass for point copies", kLightPoint, kLightSpot, true, 255, 0xffffffffu},
        {"a directional template", kLightDirectional, kLightPoint, true, 255, 0xffffffffu},
        {"an area template", kLightArea, kLightPoint, true, 255, 0xffffffffu},
        {"no template", kLightPoint, kLightPoint, false, 255, 0xffffffffu},
        {"alpha 0 with intensity from alpha", kLightPoint, kLightPoint, true, 0, 0xffffffffu},
        {"no common culling-mask bit", kLightPoint, kLightPoint, true, 255, 0u},
    };
    for (const Case& c : cases)
    {
        Fixture f(c.templateType);
        f.source->m_CullingMask = c.cullingMask;
        std::vector<Particle> particles = InView(3);
        for (Particle& p : particles)
            p.color.a = c.alpha;
        f.SetParticles(particles);
        if (!c.withTemplate)
            f.copies.SetTemplate(nullptr, kInstanceIDNone);
        f.Fill();
        // Except without a template, the copies are filled as usual; it is the camera step that
        // turns them away.
        EXPECT_EQ(f.copies.GetActiveCount(), c.withTemplate ? 3u : 0u) << c.name;
        dynamic_array<VisibleLight> records(kLabel);
        EXPECT_TRUE(f.Receive(c.requested, records).empty()) << c.name;
    }
}

TEST(ParticleLightCopies, SpotCopiesReachTheSpotPass)
{
    Fixture f(kLightSpot);
    std::vector<Particle> particles = InView(2);
    // Only the first particle moves; the second rests and takes the default direction, yet both
    // must arrive.
    particles[0].velocity = Vector3f(0.0f, 0.0f, -1.0f);
    f.SetParticles(particles);
    f.Fill();
    dynamic_array<VisibleLight> records(kLabel);
    // The point pass must leave records empty, which the count check of the second call relies on.
    EXPECT_TRUE(f.Receive(kLightPoint, records).empty());
    const std::vector<SharedLightData*> lights = f.Receive(kLightSpot, records);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(records[0].type, kLightSpot);
    // The sphere is the particle's position with the fixture's default range of 2 as its radius.
    EXPECT_EQ(records[0].boundingSphere, Vector4f(0.0f, 0.0f, -10.0f, 2.0f));
    ReleaseVisibleLights(records);
}
} // namespace

/*
 * Checks the quad builder against corner positions, texture coordinates, normals and colours
 * worked out by hand, then its sine, cosine and random helpers on their own. Most tests add
 * particles to a shared store, change the frame parameters and renderer settings held beside it,
 * generate into a byte buffer and compare the leading quad. Particles, settings and sheet have to
 * be in place before generating, because the builder reads them all in that one call. The tables
 * reuse one fixture from row to row, so a value that a row sets stays until something overwrites
 * it.
 */
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Absolute, not relative: the expected values are mostly of order 1, and the smallest that matter,
// the half widths of 0.0005 in the scaled camera case, are still 50 times larger.
constexpr float kTolerance = 1e-5f;
constexpr float kDegrees90 = 1.5707964f;

// One particle as the tests describe it. The defaults give a living unit particle at rest, away
// from the origin, so a position that was dropped or mistaken for an offset shows up in the
// corners.
struct ParticleSetup
{
    Vector3f position = Vector3f(1, 2, 3);
    Vector3f velocity = Vector3f(0, 0, 0);
    Vector3f size = Vector3f(1, 1, 1);
    Vector3f angles = Vector3f(0, 0, 0);
    float agePercent = 10.0f;
    uint32_t seed = 1;
};

// The framework builds a fresh fixture for each test, so changes to the frame or settings never
// leak between tests, only between the rows inside one. The colours run parallel to the store:
// whoever empties one must empty the other.
class ParticleBillboardGeometryTest : public testing::Test
{
  protected:
    ParticleStore store{MemLabelId(kMemDefault)};
    std::vector<ColorRGBA32> colors;
    ParticleFrameParameters frame;
    ParticleRendererSettings settings;
    // Frame values are padded to a multiple of 4, so these four serve up to four particles. They
    // live in the fixture because the struct returned by Sheet only points at them.
    float frameValues[4] = {};

    ParticleBillboardGeometryTest()
    {
        // View depth becomes plain world z. The perspective size factors stay 0, so the size
        // limits are the same at any depth.
        frame.depthRow[2] = 1.0f;
        // The default upper limit is 0, which would leave the quads no size; 1000 is far above any
        // size used here.
        frame.maxOrthographicSize = 1000.0f;
    }

    // Appends one particle and its colour. The store's 3D flags must be set beforehand, since they
    // decide which lanes are written: without them only the z angle and the x size are stored and
    // the other components of the setup are ignored.
    void Add(const ParticleSetup& setup)
    {
        const size_t i = store.GetParticleCount();
        store.Resize(i + 1);
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][i] = setup.position[axis];
            store.velocity[axis][i] = setup.velocity[axis];
            store.animatedVelocity[axis][i] = 0.0f;
            if (axis == 2 || store.has3DRotation)
                store.rotation[axis][i] = setup.angles[axis];
            if (axis == 0 || store.has3DSize)
                store.size[axis][i] = setup.size[axis];
        }
        store.agePercent[i] = setup.agePercent;
        store.randomSeed[i] = setup.seed;
        // Red carries the storage index, 10 for the first particle and 14 for the fifth, so a
        // vertex can be traced back to its particle.
        colors.push_back(ColorRGBA32(uint8_t(10 + i), 20, 30, 40));
    }

    // An enabled sheet in the frame's word, and its frames: every particle at that frame value, two
    // sprites.
    ParticleTextureSheetFrames Sheet(bool spriteMode, uint32_t tilesX, uint32_t tilesY, uint32_t mask, float value,
                                     const ParticleSpriteFrame* sprites)
    {
        // The sheet is described twice: here for the frame's word and tile sizes, and below as the
        // data handed to the builder. The sprite mode has to agree in both.
        ParticleTextureSheet sheet;
        sheet.enabled = true;
        sheet.spriteMode = spriteMode;
        sheet.tilesX = tilesX;
        sheet.tilesY = tilesY;
        sheet.spriteCount = 2;
        sheet.uvChannelMask = mask;
        SetParticleTextureSheet(sheet, frame);
        // Filling the shared array also changes the values seen by any result returned earlier, so
        // a result is good only until the next call.
        std::fill(std::begin(frameValues), std::end(frameValues), value);
        ParticleTextureSheetFrames frames;
        frames.frameValues = frameValues;
        frames.spriteMode = spriteMode;
        frames.sprites = sprites;
        frames.spriteCount = 2;
        return frames;
    }

    // Generates the whole store in the plain 36-byte layout; with custom streams the stride
    // differs and this vertex type no longer fits. A null order means storage order.
    std::vector<ParticleBillboardVertex> Generate(const ParticleSortEntry* order = nullptr,
                                                  const ParticleTextureSheetFrames& sheet = {})
    {
        // One particle gives 16 vertices and five give 32, as the count is rounded up to whole
        // groups of four particles.
        std::vector<ParticleBillboardVertex> vertices(ParticleBillboardVertexCount(store.GetParticleCount()));
        uint8_t* cursor = reinterpret_cast<uint8_t*>(vertices.data());
        EXPECT_TRUE(GenerateBillboardParticleGeometry(cursor, frame, settings, store, order, colors.data(), sheet));
        // The cursor must stop exactly at the end, which shows that the padding quads were written
        // too and that the two functions agree on the count.
        EXPECT_EQ(cursor, reinterpret_cast<uint8_t*>(vertices.data() + vertices.size()));
        return vertices;
    }
};

// Compares each component by itself. The corner number only labels the message, so callers may
// pass any index that helps to find the failure.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what, int corner)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what << " corner " << corner;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what << " corner " << corner;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what << " corner " << corner;
}

// One row of the corner table. Modes and alignments are plain numbers: modes 0, 1 and 2 are the
// billboard, stretch and horizontal rows, and alignments 0, 1, 3 and 4 are view, world, facing and
// velocity.
struct CornerCase
{
    const char* name;
    uint16_t mode;
    int32_t alignment;
    ParticleSetup particle;
    Vector3f emitterScale;
    Vector3f pivot;
    bool sizes3D;
    // Limits apply to the full size of the quad, not to its half: an upper limit of 0.5 on a unit
    // particle puts the corners 0.25 from the centre.
    float lowerLimit;
    float upperLimit;
    // Offsets of corners 0-3 from the particle's position.
    std::array<Vector3f, 4> corners;
};

CornerCase Row(const char* name, uint16_t mode, int32_t alignment, const ParticleSetup& particle,
               const Vector3f& emitterScale, const Vector3f& pivot, bool sizes3D, float lowerLimit, float upperLimit,
               const std::array<Vector3f, 4>& corners)
{
    // The struct is filled by position, so this list has to follow the order of its fields.
    return {name, mode, alignment, particle, emitterScale, pivot, sizes3D, lowerLimit, upperLimit, corners};
}

// Corners go top left, top right, bottom right, bottom left in the quad's own frame. A turned quad
// keeps that order, so its first corner need not be the upper left one in space.
std::array<Vector3f, 4> Corners(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d)
{
    return {a, b, c, d};
}

// An upright quad of half sizes (hx, hy) around the particle.
std::array<Vector3f, 4> Square(float hx, float hy)
{
    return {Vector3f(-hx, hy, 0), Vector3f(hx, hy, 0), Vector3f(hx, -hy, 0), Vector3f(-hx, -hy, 0)};
}

TEST_F(ParticleBillboardGeometryTest, BuildsTheCornersOfEachModeAndAlignment)
{
    const Vector3f one(1, 1, 1);
    const Vector3f none(0, 0, 0);
    // About 0.354: the horizontal row expects a unit particle to give a quad with sides of 0.707,
    // not 1.
    const float h = 0.5f * std::sqrt(0.5f);
    const ParticleSetup plain;
    ParticleSetup turned;
    // A positive angle turns the quad clockwise in the x-y plane: corner 0 moves from (-0.5, 0.5)
    // to (0.5, 0.5).
    turned.angles.z = kDegrees90;
    ParticleSetup dead;
    // The two ages sit on either side of the end of life: at 100 the quad collapses to a point, at
    // 99.9 it still has its full size.
    dead.agePercent = 100.0f;
    ParticleSetup alive;
    alive.agePercent = 99.9f;
    ParticleSetup big;
    // Used for the pivot rows. A pivot of 0.5 on size 2 shifts the quad by 1, so x runs from 0 to
    // 2; clamped to size 1 it still shifts by 1, and x runs from 0.5 to 1.5.
    big.size = Vector3f(2, 2, 2);
    ParticleSetup wide;
    // The larger side is held to the limit and the other follows: 2 x 1 with a lower limit of 3
    // grows by 1.5, giving half sizes of 1.5 and 0.75.
    wide.size = Vector3f(2, 1, 1);
    ParticleSetup ahead;
    ahead.position = Vector3f(0, 0, 5);
    ParticleSetup atCamera;
    // With the particle exactly at the camera there is no direction to face, and an upright quad
    // is expected instead of invalid numbers.
    atCamera.position = Vector3f(0, 0, 0);
    ParticleSetup moving;
    moving.velocity = Vector3f(1, 0, 0);
    ParticleSetup streaking = ahead;
    streaking.velocity = Vector3f(1, 0, 0);
    ParticleSetup streakingDead = streaking;
    streakingDead.agePercent = 100.0f;
    // Rows worth knowing when changing the clamp: with a lower limit of 2 and an upper one of 0.5
    // the upper wins, and a lower limit of -1 collapses the quad. The tiny pivot of 0.001 is
    // expected to be ignored, as a shift by it would exceed the tolerance a hundredfold. A dead
    // stretched particle loses its width but keeps its length of 2.
    const CornerCase cases[] = {
        Row("world", 0, 1, plain, one, none, false, 0, 1000, Square(0.5f, 0.5f)),
        // The scale enters the shared axes as (ex, ez, ey).
        Row("world scaled", 0, 1, plain, Vector3f(1, 2, 3), none, false, 0, 1000, Square(0.5f, 1.5f)),
        Row("world +90", 0, 1, turned, one, none, false, 0, 1000,
            Corners({0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0})),
        Row("dead", 0, 1, dead, one, none, false, 0, 1000, Square(0, 0)),
        Row("alive", 0, 1, alive, one, none, false, 0, 1000, Square(0.5f, 0.5f)),
        Row("lower limit", 0, 1, plain, one, none, false, 2, 1000, Square(1, 1)),
        Row("upper limit", 0, 1, plain, one, none, false, 0, 0.5f, Square(0.25f, 0.25f)),
        Row("both limits", 0, 1, plain, one, none, false, 2, 0.5f, Square(0.25f, 0.25f)),
        Row("negative lower limit", 0, 1, plain, one, none, false, -1, 1000, Square(0, 0)),
        Row("aspect kept", 0, 1, wide, one, none, true, 3, 1000, Square(1.5f, 0.75f)),
        Row("pivot", 0, 1, big, one, Vector3f(0.5f, 0, 0), false, 0, 1000,
            Corners({0, 1, 0}, {2, 1, 0}, {2, -1, 0}, {0, -1, 0})),
        // The pivot's shift keeps its length under the clamp.
        Row("pivot clamped", 0, 1, big, one, Vector3f(0.5f, 0, 0), false, 0, 1,
            Corners({0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {1.5f, -0.5f, 0}, {0.5f, -0.5f, 0})),
        Row("tiny pivot", 0, 1, plain, one, Vector3f(0.001f, 0, 0), false, 0, 1000, Square(0.5f, 0.5f)),
        Row("view", 0, 0, plain, one, none, false, 0, 1000, Square(0.5f, 0.5f)),
        // Facing frames take the whole-vector scale: up x ey.
        Row("facing scaled", 0, 3, ahead, Vector3f(1, 2, 3), none, false, 0, 1000, Square(0.5f, 1)),
        Row("facing at the camera", 0, 3, atCamera, one, none, false, 0, 1000, Square(0.5f, 0.5f)),
        Row("velocity", 0, 4, moving, one, none, false, 0, 1000,
            Corners({0, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, -0.5f}, {0, -0.5f, -0.5f})),
        Row("velocity at rest", 0, 4, plain, one, none, false, 0, 1000, Square(0.5f, 0.5f)),
        Row("horizontal", 2, 0, plain, one, none, false, 0, 1000,
            Corners({-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h})),
        // Stretch: 2 units back against the motion, 1 unit wide.
        Row("stretch", 1, 0, streaking, one, none, false, 0, 1000,
            Corners({0, 0.5f, 0}, {-2, 0.5f, 0}, {-2, -0.5f, 0}, {0, -0.5f, 0})),
        Row("stretch dead", 1, 0, streakingDead, one, none, false, 0, 1000,
            Corners({0, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, {0, 0, 0})),
        Row("stretch at rest", 1, 0, ahead, one, none, false, 0, 1000, Square(0, 0)),
    };
    for (const CornerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Add appends at the current count, so without emptying the store and colours the checks
        // below would keep reading the first row's particle at index 0.
        store.Resize(0);
        colors.clear();
        // The flag would otherwise stay on after the row with separate sizes. It has to be settled
        // before Add, which reads it to choose the lanes to fill.
        store.has3DSize = false;
        if (c.sizes3D)
            store.Enable3DSize();
        Add(c.particle);
        settings.m_RenderMode = c.mode;
        settings.m_RenderAlignment = c.alignment;
        settings.m_Pivot = c.pivot;
        frame.emitterScale = c.emitterScale;
        frame.minOrthographicSize = c.lowerLimit;
        frame.maxOrthographicSize = c.upperLimit;
        const std::vector<ParticleBillboardVertex> vertices = Generate();
        // Stops the test here if the count is wrong, since the loops below index up to vertex 15.
        ASSERT_EQ(vertices.size(), 16u);
        for (int j = 0; j < 4; ++j)
            ExpectNear(vertices[size_t(j)].position, c.particle.position + c.corners[size_t(j)], c.name, j);
        // The three padding quads repeat the particle.
        for (size_t v = 4; v < 16; ++v)
            ExpectNear(vertices[v].position, vertices[v % 4].position, "padding", int(v));
    }
}

TEST_F(ParticleBillboardGeometryTest, ViewAlignmentFollowsTheCameraAndUnknownAlignmentsAreView)
{
    // A camera turned to look along -x: right is -z, up is +y.
    frame.cameraToWorld.SetIdentity();
    // The first index is the row and the second the column. Column 0 becomes (0, 0, -1), the right
    // axis, and column 2 becomes (1, 0, 0), while the up column stays as it was.
    frame.cameraToWorld.Get(0, 0) = 0;
    frame.cameraToWorld.Get(2, 0) = -1;
    frame.cameraToWorld.Get(0, 2) = 1;
    frame.cameraToWorld.Get(2, 2) = 0;
    Add(ParticleSetup());
    // 0 is view alignment; 5 and 100 match no known alignment and must give the same quad.
    for (int32_t alignment : {0, 5, 100})
    {
        settings.m_RenderAlignment = alignment;
        const std::vector<ParticleBillboardVertex> vertices = Generate();
        // Corner 0 is half a unit against right and half a unit up: z is 3 + 0.5 because right
        // points to -z, and y is 2 + 0.5. The last argument is the alignment here, not a corner.
        ExpectNear(vertices[0].position, Vector3f(1, 2.5f, 3.5f), "view", alignment);
        ExpectNear(vertices[1].position, Vector3f(1, 2.5f, 2.5f), "view", alignment);
    }
}

// Stretched particles map into the camera's space through the inverse of its basis: a scaled
// basis inverts like the plain one, a singular one through its pseudo-inverse onto the plane it
// spans (its tail no longer falls to the camera), a vanishing one sends the tail to the camera.
TEST_F(ParticleBillboardGeometryTest, StretchedParticlesInvertScaledAndSingularCameraBases)
{
    struct Case
    {
        const char* name;
        Vector3f diagonal;
        // World positions, unlike the offsets in the larger corner table, because the tail can end
        // up at a place unrelated to the particle.
        std::array<Vector3f, 4> corners;
    };
    // In the scaled row, 2 camera units of length are 0.002 in the world, so the tail lies at x =
    // 1 - 0.002 = 0.998, and half the width is 0.0005. The head stays at the particle in all four
    // rows.
    const Case cases[] = {
        {"plain", {1, 1, 1}, Corners({1, 2.5f, 3}, {-1, 2.5f, 3}, {-1, 1.5f, 3}, {1, 1.5f, 3})},
        // Camera units of 1000: 2 long and 1 wide in the camera's units.
        {"scaled",
         {1e-3f, 1e-3f, 1e-3f},
         Corners({1, 2.0005f, 3}, {0.998f, 2.0005f, 3}, {0.998f, 1.9995f, 3}, {1, 1.9995f, 3})},
        // The tail lies in the basis' plane; the plane through the camera gives no width.
        {"flat", {1, 1, 0}, Corners({1, 2, 3}, {-1, 2, 0}, {-1, 2, 0}, {1, 2, 3})},
        {"vanishing", {0, 0, 0}, Corners({1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3})},
    };
    ParticleSetup streaking;
    streaking.velocity = Vector3f(1, 0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        store.Resize(0);
        colors.clear();
        Add(streaking);
        settings.m_RenderMode = 1;
        // Size 1 times this scale gives the streak its 2 units; the velocity scales stay 0, so
        // speed adds nothing.
        settings.m_LengthScale = 2.0f;
        // Clears the diagonal left by the row before and keeps the camera at the origin, which is
        // where the vanishing row expects the tail.
        frame.cameraToWorld.SetIdentity();
        for (int axis = 0; axis < 3; ++axis)
            frame.cameraToWorld.Get(axis, axis) = c.diagonal[axis];
        const std::vector<ParticleBillboardVertex> vertices = Generate();
        for (int j = 0; j < 4; ++j)
            ExpectNear(vertices[size_t(j)].position, c.corners[size_t(j)], c.name, j);
    }
}

// Compares the path for one angle with the path for three on the same particle. They can agree
// only while the x and y angles are 0, which is why the x angle is set after the comparison.
TEST_F(ParticleBillboardGeometryTest, ThreeAnglesWithOnlyZMatchTheSingleAngle)
{
    ParticleSetup turned;
    turned.angles.z = 0.7f;
    Add(turned);
    settings.m_RenderAlignment = kParticleRenderAlignmentWorld;
    const std::vector<ParticleBillboardVertex> flat = Generate();
    store.Enable3DRotation();
    // Written again after the switch to three angles, so the comparison does not depend on what
    // the switch does with the stored angle.
    store.rotation[2][0] = 0.7f;
    const std::vector<ParticleBillboardVertex> full = Generate();
    for (int j = 0; j < 4; ++j)
        ExpectNear(full[size_t(j)].position, flat[size_t(j)].position, "3D", j);
    // A quarter turn about x tips the quad's up axis out of the plane.
    store.rotation[0][0] = kDegrees90;
    // The z turn goes back to 0 so that the quarter turn about x acts alone.
    store.rotation[2][0] = 0;
    const std::vector<ParticleBillboardVertex> tipped = Generate();
    EXPECT_NEAR(tipped[0].position.y, 2.0f, kTolerance);
    // The top edge leaves the plane by half the size. The absolute value accepts either direction
    // of tilt, so this check does not fix the sign of the x rotation.
    EXPECT_NEAR(std::fabs(tipped[0].position.z - 3.0f), 0.5f, kTolerance);
}

TEST_F(ParticleBillboardGeometryTest, FlipsChooseTheTextureCornersAndNormalsBend)
{
    Add(ParticleSetup());
    settings.m_RenderAlignment = kParticleRenderAlignmentWorld;
    frame.normalBend = Vector3f(0, 0, -1);
    // With factor 0 the normal is the bend vector itself at each corner.
    frame.normalBendFactor = 0.0f;
    struct Case
    {
        uint32_t word;
        // Probabilities of 0 and 1 make the random flip certain whatever the particle's seed. The
        // first row sets both to 1 without the flip bit, to show that they are then ignored.
        float flipU, flipV;
        float u[4], v[4];
    };
    const Case cases[] = {
        {0, 1, 1, {0, 1, 1, 0}, {1, 1, 0, 0}},
        {kParticleSheetFlips, 0, 0, {0, 1, 1, 0}, {1, 1, 0, 0}},
        {kParticleSheetFlips, 1, 0, {1, 0, 0, 1}, {1, 1, 0, 0}},
        {kParticleSheetFlips, 0, 1, {0, 1, 1, 0}, {0, 0, 1, 1}},
        {kParticleSheetFlips, 1, 1, {1, 0, 0, 1}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        frame.textureSheetWord = c.word;
        frame.flipU = c.flipU;
        frame.flipV = c.flipV;
        const std::vector<ParticleBillboardVertex> vertices = Generate();
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(vertices[size_t(j)].u, c.u[j]) << c.word << " " << c.flipU << c.flipV << " corner " << j;
            EXPECT_EQ(vertices[size_t(j)].v, c.v[j]) << c.word << " " << c.flipU << c.flipV << " corner " << j;
            ExpectNear(vertices[size_t(j)].normal, Vector3f(0, 0, -1), "flat normal", j);
            EXPECT_EQ(vertices[size_t(j)].color.r, 10);
        }
    }
    frame.normalBendFactor = 1.0f;
    const std::vector<ParticleBillboardVertex> bent = Generate();
    // At factor 1 the unit diagonal towards the corner is added to the bend vector: (-0.707,
    // 0.707, 0) + (0, 0, -1) for corner 0. The sum is not normalised, so its length is 1.414.
    const float d = std::sqrt(0.5f);
    ExpectNear(bent[0].normal, Vector3f(-d, d, -1), "bent", 0);
    ExpectNear(bent[1].normal, Vector3f(d, d, -1), "bent", 1);
    ExpectNear(bent[2].normal, Vector3f(d, -d, -1), "bent", 2);
    ExpectNear(bent[3].normal, Vector3f(-d, -d, -1), "bent", 3);
}

// Each quad shows its particle's frame: floor(frame value x frame count) as a grid cell counted
// from the top left, or as a sprite's rectangle, with the sprite's size and pivot.
TEST_F(ParticleBillboardGeometryTest, QuadsShowTheirParticlesFrameOfTheSheet)
{
    // As the rows below read them, the values are left, bottom, right and top in the texture, then
    // the pivot's x and y, then the width and height. The second sprite moves by 0.25 x its width
    // of 2 = 0.5.
    const ParticleSpriteFrame sprites[2] = {{0.0f, 0.0f, 0.5f, 0.25f, 0.0f, 0.0f, 1.0f, 1.0f},
                                            {0.5f, 0.5f, 1.0f, 1.0f, 0.25f, 0.0f, 2.0f, 0.5f}};
    struct Case
    {
        const char* name;
        bool spriteMode;
        uint32_t tilesX, tilesY;
        float frameValue;
        // The frame's left, top, right and bottom texture coordinates.
        float left, top, right, bottom;
        // Half sizes and the shift of the quad's centre along x.
        float hx, hy, shiftX;
    };
    // In the second row 0.49995 x 16 = 7.9992, so frame 7: column 3 and row 1 from the top. Its
    // left edge is 3/4 and its top is 1 - 1/4 = 0.75, as v grows upwards. For sprites, 0.75 x 2 =
    // 1.5 picks sprite 1, and 1.0 x 2 = 2 would lie past the list of two.
    const Case cases[] = {
        {"4 x 4, position 0: frame 0", false, 4, 4, 0.0f, 0, 1, 0.25f, 0.75f, 0.5f, 0.5f, 0},
        {"4 x 4, position 0.49995: frame 7", false, 4, 4, 0.49995f, 0.75f, 0.75f, 1, 0.5f, 0.5f, 0.5f, 0},
        {"4 x 4, position 0.9999: frame 15", false, 4, 4, 0.9999f, 0.75f, 0.25f, 1, 0, 0.5f, 0.5f, 0},
        {"4 x 2, frame 5", false, 4, 2, 5.0f / 8.0f, 0.25f, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0},
        {"sprite 0", true, 1, 1, 0.25f, 0, 0.25f, 0.5f, 0, 0.5f, 0.5f, 0},
        // Twice as wide, half as high, moved right by a quarter of its width of 2.
        {"sprite 1", true, 1, 1, 0.75f, 0.5f, 1, 1, 0.5f, 1.0f, 0.25f, 0.5f},
        // Position 1.0 holds to the last sprite.
        {"past the list", true, 1, 1, 1.0f, 0.5f, 1, 1, 0.5f, 1.0f, 0.25f, 0.5f},
    };
    Add(ParticleSetup());
    settings.m_RenderAlignment = kParticleRenderAlignmentWorld;
    const Vector3f q = ParticleSetup().position;
    for (const Case& c : cases)
    {
        // Has to come before generating, because it also writes the sheet into the frame
        // parameters that the builder reads.
        const ParticleTextureSheetFrames frames = Sheet(c.spriteMode, c.tilesX, c.tilesY, 1, c.frameValue, sprites);
        const std::vector<ParticleBillboardVertex> vertices = Generate(nullptr, frames);
        const std::array<Vector3f, 4> corners = Square(c.hx, c.hy);
        const float u[4] = {c.left, c.right, c.right, c.left};
        const float v[4] = {c.top, c.top, c.bottom, c.bottom};
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_NEAR(vertices[size_t(j)].u, u[j], kTolerance) << c.name << " corner " << j;
            EXPECT_NEAR(vertices[size_t(j)].v, v[j], kTolerance) << c.name << " corner " << j;
            ExpectNear(vertices[size_t(j)].position, q + corners[size_t(j)] + Vector3f(c.shiftX, 0, 0), c.name, j);
        }
    }

    // Without frame values, or with the channel mask off, the whole texture shows.
    for (const uint32_t mask : {1u, 0u})
    {
        // Each pass takes away one condition: the frame values with mask 1, the mask with the
        // values kept. A sheet still at work would show frame 0.5 x 16 = 8, whose top edge is at
        // 0.5 and right edge at 0.25, so the expected 1s tell the two apart.
        ParticleTextureSheetFrames frames = Sheet(false, 4, 4, mask, 0.5f, sprites);
        if (mask != 0)
            frames.frameValues = nullptr;
        const std::vector<ParticleBillboardVertex> vertices = Generate(nullptr, frames);
        EXPECT_EQ(vertices[0].u, 0.0f) << mask;
        EXPECT_EQ(vertices[1].u, 1.0f) << mask;
        EXPECT_EQ(vertices[0].v, 1.0f) << mask;
        EXPECT_EQ(vertices[2].v, 0.0f) << mask;
    }
}

// With custom streams UV0 takes the frame and UV1 the next one (sprites wrap to the first).
TEST_F(ParticleBillboardGeometryTest, CustomStreamsCarryTheNextFrameInTheSecondSet)
{
    const ParticleSpriteFrame sprites[2] = {{0.0f, 0.0f, 0.5f, 0.5f, 0, 0, 1, 1}, {0.5f, 0.5f, 1.0f, 1.0f, 0, 0, 1, 1}};
    struct Case
    {
        bool spriteMode;
        float frameValue;
        float uv0[2], uv1[2];
    };
    // Corner 0 (top left) of the frame and of the next frame.
    const Case cases[] = {
        {false, 0.0f, {0, 1}, {0.5f, 1}},
        {false, 0.5f, {0, 0.5f}, {0.5f, 0.5f}},
        {true, 0.25f, {0, 0.5f}, {0.5f, 1}},
        {true, 0.75f, {0.5f, 1}, {0, 0.5f}},
    };
    Add(ParticleSetup());
    settings.m_RenderAlignment = kParticleRenderAlignmentWorld;
    settings.m_UseCustomVertexStreams = true;
    const uint8_t streams[] = {kParticleStreamPosition, kParticleStreamUV0, kParticleStreamUV1};
    settings.activeStreams.Assign(streams, 3);
    // The packed part is two UV pairs of four bytes a number, 16 bytes, and the stride adds the 12
    // of the position. The sizes must match the listed streams, or the builder refuses and returns
    // false.
    settings.customStride = 16;
    settings.vertexStride = 12 + 16;
    for (const Case& c : cases)
    {
        const ParticleTextureSheetFrames frames = Sheet(c.spriteMode, 2, 2, 3, c.frameValue, sprites);
        std::vector<uint8_t> bytes(ParticleBillboardVertexCount(1) * settings.vertexStride);
        // The call moves the cursor past the output, so the check below starts again from the
        // buffer itself.
        uint8_t* cursor = bytes.data();
        ASSERT_TRUE(GenerateBillboardParticleGeometry(cursor, frame, settings, store, nullptr, colors.data(), frames));
        float uv[4];
        // Skips the first vertex's position and copies the four numbers out, since the buffer
        // holds raw bytes and not an array of floats.
        std::memcpy(uv, bytes.data() + 12, sizeof(uv));
        EXPECT_NEAR(uv[0], c.uv0[0], kTolerance) << c.spriteMode << " " << c.frameValue;
        EXPECT_NEAR(uv[1], c.uv0[1], kTolerance) << c.spriteMode << " " << c.frameValue;
        EXPECT_NEAR(uv[2], c.uv1[0], kTolerance) << c.spriteMode << " " << c.frameValue;
        EXPECT_NEAR(uv[3], c.uv1[1], kTolerance) << c.spriteMode << " " << c.frameValue;
    }
}

TEST_F(ParticleBillboardGeometryTest, WalksTheSortListAndPadsTheLastGroup)
{
    for (int i = 0; i < 5; ++i)
    {
        ParticleSetup setup;
        setup.position = Vector3f(float(i) * 10, 0, 0);
        Add(setup);
    }
    settings.m_RenderAlignment = kParticleRenderAlignmentWorld;
    // The list is padded like the output: five particles need eight entries, and the last drawn
    // index, 3, fills the spare ones.
    const ParticleSortEntry order[8] = {{4, 0}, {2, 0}, {0, 0}, {1, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}};
    const std::vector<ParticleBillboardVertex> vertices = Generate(order);
    ASSERT_EQ(vertices.size(), 32u);
    const int expected[8] = {4, 2, 0, 1, 3, 3, 3, 3};
    for (int quad = 0; quad < 8; ++quad)
    {
        // Corner 0 lies half a unit left of its particle, so the first quad, showing particle 4,
        // starts at 40 - 0.5 = 39.5.
        EXPECT_NEAR(vertices[size_t(quad) * 4].position.x, float(expected[quad]) * 10 - 0.5f, kTolerance) << quad;
        // Colours are looked up by storage index, not by place in the draw order.
        EXPECT_EQ(vertices[size_t(quad) * 4].color.r, 10 + expected[quad]) << quad;
    }
}

TEST_F(ParticleBillboardGeometryTest, NothingIsWrittenWithoutParticlesOrForOtherModes)
{
    ParticleBillboardVertex vertex{};
    uint8_t* cursor = reinterpret_cast<uint8_t*>(&vertex);
    // An empty store counts as success, not as a refusal, and the colours may be null because
    // there is no particle to read one for.
    EXPECT_TRUE(GenerateBillboardParticleGeometry(cursor, frame, settings, store, nullptr, nullptr));
    EXPECT_EQ(cursor, reinterpret_cast<uint8_t*>(&vertex));
    Add(ParticleSetup());
    // Here a particle exists, so false comes from the mode alone. The buffer has room for one
    // vertex while a particle takes 16, so the refusal must come before any write.
    for (uint16_t mode : {uint16_t(kParticleRenderModeMesh), uint16_t(kParticleRenderModeNone), uint16_t(9)})
    {
        settings.m_RenderMode = mode;
        EXPECT_FALSE(GenerateBillboardParticleGeometry(cursor, frame, settings, store, nullptr, colors.data()));
        EXPECT_EQ(cursor, reinterpret_cast<uint8_t*>(&vertex));
    }
}

TEST(ParticleBillboardMathTest, SineAndCosineStayCloseToTheLibrary)
{
    // The range covers a little over three turns each way, so the reduction of large and negative
    // angles is checked as well as the polynomial. Rounding in the repeated step does no harm, as
    // both sides get the same angle.
    for (float angle = -20.0f; angle <= 20.0f; angle += 0.01f)
    {
        float s, c;
        ParticleSinCos(angle, s, c);
        EXPECT_NEAR(s, std::sin(angle), 2e-6f) << angle;
        EXPECT_NEAR(c, std::cos(angle), 2e-6f) << angle;
    }
}

TEST(ParticleBillboardMathTest, RandomValuesLieInTheUnitRange)
{
    // Includes the smallest and largest seeds. The range is checked with both ends closed, so
    // callers must not rely on the value staying below 1.
    for (uint32_t x : {0u, 1u, 0xFFFFFFFFu, 0x12345678u, 0x294FB5C7u, 0x00D4CB82u})
    {
        const float value = ParticleRandom01(x, 0u);
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    // The mesh choice's value for seed 0.
    EXPECT_NEAR(ParticleRandom01(0xBC524E5Fu, 0u), 0.4804f, 1e-4f);
    // Neighbouring seeds must give different values, or particles with consecutive seeds would
    // make the same random choices.
    EXPECT_NE(ParticleRandom01(1, 0u), ParticleRandom01(2, 0u));
}
} // namespace

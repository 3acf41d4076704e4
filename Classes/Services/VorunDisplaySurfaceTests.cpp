// The recreation's decisions: from the record as it was and the request, which steps run and what
// the record keeps.
#include "Classes/Services/VorunDisplaySurface.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The recording steps capture nothing, so they leave their trace in this global: the names of the
// steps that ran, in order, separated by spaces. Each test clears it just before its call.
std::string g_Ran;
// Read by the fifth recording step, which answers the opposite: true here means the screen buffer
// need not be made.
bool g_SystemExists = false;

void Log(const char* step)
{
    // The separator goes only between names, so a run without steps stays equal to the empty
    // string in the table.
    if (!g_Ran.empty())
        g_Ran += ' ';
    g_Ran += step;
}
// The entries are positional. The first four log a word in place of making a buffer, the fifth is
// a question about the screen buffer, and the null ones are steps the table's cases run without;
// storeVariantRequest is among them and is filled in by the last test.
const DisplaySurfaceSteps kRecordingSteps{
    [](VorunDisplaySurfaceBase&) { Log("system"); },
    [](VorunDisplaySurfaceBase&) { Log("target"); },
    [](VorunDisplaySurfaceBase&) { Log("depth"); },
    [](VorunDisplaySurfaceBase&) { Log("engine"); },
    [](const VorunDisplaySurfaceBase&) { return !g_SystemExists; },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// What the surface's record holds before the call; the test copies it field by field.
struct RecordBefore
{
    uint32_t systemWidth, systemHeight, targetWidth, targetHeight;
    int32_t sampleCount, useTextureCache, noDepthStencil;
    bool systemExists;
};

// One row: the record before, the request and the screen's size go in; the steps run, the target's
// size and the sample count are expected out. The screen's size is also expected in the record
// afterwards.
struct RecreationCase
{
    const char* name;
    RecordBefore before;
    bool multisampleSupported;
    RenderingSurfaceParams request;
    uint32_t systemWidth, systemHeight;
    const char* ran;
    uint32_t targetWidth, targetHeight;
    int32_t sampleCount;
};

// A portrait phone screen of 750 x 1334 pixels, and a 1280 x 720 screen.
const RecordBefore kFresh{0, 0, 0, 0, 0, 0, 0, false};
const RecordBefore kPortrait{750, 1334, 750, 1334, 0, 0, 0, true};
const RecordBefore kWide{1280, 720, 1280, 720, 0, 0, 0, true};
// The only starting record whose target differs from its screen, for requests that keep or leave a
// smaller rendering size.
const RecordBefore kWideTarget{1280, 720, 640, 360, 0, 0, 0, true};

// A request lists its samples first, then width and height, with the no-depth flag seventh and the
// texture cache last; what is left out takes its default. A side of 0 follows the screen: {0, 640,
// 0} on 1280 x 720 gives a target of 640 x 720, which differs from the 640 x 360 held, so target
// and depth are made again while the screen buffer stays.
const RecreationCase kCases[] = {
    {"FirstRequestMakesEverything", kFresh, true, {}, 750, 1334, "system target depth engine", 750, 1334, 0},
    {"SameRequestAndSizeMakesNothing", kPortrait, true, {}, 750, 1334, "", 750, 1334, 0},
    {"AMissingScreenBufferIsMadeAlone",
     {750, 1334, 750, 1334, 0, 0, 0, false},
     true,
     {},
     750,
     1334,
     "system engine",
     750,
     1334,
     0},
    {"RotationMakesEverything", kPortrait, true, {}, 1334, 750, "system target depth engine", 1334, 750, 0},
    {"SamplesWithoutSupportStoreZero", kPortrait, false, {4}, 750, 1334, "", 750, 1334, 0},
    {"SamplesWithSupportRemakeTargetAndDepth", kPortrait, true, {4}, 750, 1334, "target depth engine", 750, 1334, 4},
    {"OneSampleIsStored", kPortrait, true, {1}, 750, 1334, "target depth engine", 750, 1334, 1},
    {"OnlyTheTextureCacheRemakesTheTarget",
     kPortrait,
     true,
     {0, 0, 0, 0, 0, 0, 0, 1},
     750,
     1334,
     "target engine",
     750,
     1334,
     0},
    {"OnlyNoDepthRemakesDepth", kPortrait, true, {0, 0, 0, 0, 0, 0, 1, 0}, 750, 1334, "depth", 750, 1334, 0},
    {"ARenderingSizeMakesATarget", kWide, true, {0, 640, 360}, 1280, 720, "target depth engine", 640, 360, 0},
    {"TheSameRenderingSizeMakesNothing", kWideTarget, true, {0, 640, 360}, 1280, 720, "", 640, 360, 0},
    {"BackToTheScreensSize", kWideTarget, true, {}, 1280, 720, "target depth engine", 1280, 720, 0},
    {"OneSideFollowsTheScreen", kWideTarget, true, {0, 640, 0}, 1280, 720, "target depth engine", 640, 720, 0},
    {"SRGBAloneMakesNothing", kPortrait, true, {0, 0, 0, 1, 1, 1}, 750, 1334, "", 750, 1334, 0},
};

class RecreateDisplaySurfaceTest : public testing::TestWithParam<RecreationCase>
{
  protected:
    // Multisample support is a setting outside the surface, so it is put back to false or the next
    // test would inherit it.
    void TearDown() override { SetDisplayMultisampleSupported(false); }
};

TEST_P(RecreateDisplaySurfaceTest, RunsTheStepsTheChangesCallFor)
{
    const RecreationCase& c = GetParam();
    VorunDisplaySurfaceBase surface;
    surface.systemWidth = c.before.systemWidth;
    surface.systemHeight = c.before.systemHeight;
    surface.targetWidth = c.before.targetWidth;
    surface.targetHeight = c.before.targetHeight;
    surface.sampleCount = c.before.sampleCount;
    surface.useTextureCache = c.before.useTextureCache;
    surface.noDepthStencil = c.before.noDepthStencil;
    // The surface has no buffers of its own here; whether the screen buffer exists is told only
    // through the fifth step.
    g_SystemExists = c.before.systemExists;
    SetDisplayMultisampleSupported(c.multisampleSupported);
    g_Ran.clear();

    const uint32_t ran = RecreateDisplaySurface(surface, c.request, c.systemWidth, c.systemHeight, kRecordingSteps);

    EXPECT_EQ(g_Ran, c.ran);
    // The returned value is zero exactly when no step ran.
    EXPECT_EQ(ran == 0, g_Ran.empty());
    EXPECT_EQ(surface.systemWidth, c.systemWidth);
    EXPECT_EQ(surface.systemHeight, c.systemHeight);
    EXPECT_EQ(surface.targetWidth, c.targetWidth);
    EXPECT_EQ(surface.targetHeight, c.targetHeight);
    EXPECT_EQ(surface.sampleCount, c.sampleCount);
    // The request's flags are stored even when nothing is remade: SRGBAloneMakesNothing runs no
    // step, yet its flags must be in the record.
    EXPECT_EQ(surface.useTextureCache, c.request.useTextureCache);
    EXPECT_EQ(surface.noDepthStencil, c.request.noDepthStencil);
    EXPECT_EQ(surface.useSRGB, c.request.useSRGB);
    EXPECT_EQ(surface.useWideColor, c.request.useWideColor);
}

// The row's name becomes the test's suffix, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RecreateDisplaySurfaceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RecreationCase>& info) { return info.param.name; });

// A copy of the table gets the optional step. The new record and the missing screen buffer make
// every other step run too, so the log shows the position of the added one.
TEST(RecreateDisplaySurface, TheVariantTakesItsPartOfTheRequestBeforeTheScreenBuffer)
{
    DisplaySurfaceSteps steps = kRecordingSteps;
    // The word logged depends on the flag, which proves that the step receives the caller's
    // request and not a default one.
    steps.storeVariantRequest = [](VorunDisplaySurfaceBase&, const RenderingSurfaceParams& request)
    { Log(request.framebufferOnly != 0 ? "variant framebufferOnly" : "variant"); };
    VorunDisplaySurfaceBase surface;
    g_SystemExists = false;
    g_Ran.clear();
    RenderingSurfaceParams request;
    request.framebufferOnly = 1;
    RecreateDisplaySurface(surface, request, 8, 8, steps);
    EXPECT_EQ(g_Ran, "variant framebufferOnly system target depth engine");
}
} // namespace

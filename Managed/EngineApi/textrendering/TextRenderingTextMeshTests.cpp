// The 3D text component's colour through the engine's 8-bit store of TextRenderingTestNatives.
#include "Managed/EngineApi/textrendering/TextRenderingTestNatives.h"
#include "Managed/EngineApi/textrendering/TextRenderingTextMesh.h"

#include <gtest/gtest.h>

namespace
{
using namespace Managed::VorunEngine;

TEST(TextMeshTest, TheColourReadsBackInStepsOf1Over255)
{
    TextRenderingTests::InstallRecordingTextEngine();
    auto* mesh = reinterpret_cast<TextMesh*>(torvic_object_new(TorvicClassOf<TextMesh>()));
    const struct
    {
        Color set;
        Color read;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f, 1.0f}, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f}},
        {{-1.0f, 2.0f, 0.001f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
    };
    for (const auto& test : cases)
    {
        mesh->set_color(test.set);
        const Color read = mesh->get_color();
        EXPECT_FLOAT_EQ(read.r, test.read.r);
        EXPECT_FLOAT_EQ(read.g, test.read.g);
        EXPECT_FLOAT_EQ(read.b, test.read.b);
        EXPECT_FLOAT_EQ(read.a, test.read.a);
    }
}
} // namespace

// GLSL programs of the OpenGL ES device on Mesa, made by CreateGpuProgram from a combined text:
// the bound program takes its values, program binding follows the program's kind and life, and
// instancing variants are programs of their own.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GlslEndToEndProgram.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using GetUniformfv = void(GL_APIENTRY*)(GLuint, GLint, GLfloat*);

// Copies the text without its terminating zero, so the array's size is exactly the length of the
// source.
dynamic_array<uint8_t> ProgramSource()
{
    dynamic_array<uint8_t> source;
    source.assign(reinterpret_cast<const uint8_t*>(kGlslEndToEndProgram),
                  reinterpret_cast<const uint8_t*>(kGlslEndToEndProgram) + std::strlen(kGlslEndToEndProgram));
    return source;
}

TEST(GlslProgramGLESEndToEnd, BoundProgramTakesItsValuesAndDestroyingItUnbinds)
{
    MesaGfxDeviceGLES mesa;
    // A fatal check, because the device is dereferenced right below and must not be touched if
    // starting failed.
    ASSERT_TRUE(mesa.Start());
    GfxDeviceGLES& device = *mesa.device;
    CallLayerGLES& layer = device.GetCallLayer();
    // The caps are reached through a global accessor, so the bit is set after the device has
    // started and before the program is created.
    GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
    const dynamic_array<uint8_t> source = ProgramSource();
    GpuProgramCreationRecord record;
    GpuProgram* made = device.CreateGpuProgram(4, source, record);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsSupported());
    // The cast is unchecked and relies on CreateGpuProgram making a GLSL program for this type.
    auto* program = static_cast<GlslGpuProgramGLES*>(made);
    const GpuProgramParameters& params = *record.parameters;

    // Values before a program is bound go nowhere.
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(0.5f, 0.25f, 0.125f, 1.0f));
    device.SetShaderPropertiesCopied(sheet);
    // Binding uses values prepared from an empty sheet, so the _Tint read back later can only come
    // from the SetShaderPropertiesCopied call after binding.
    ShaderPropertySheet none;
    dynamic_array<uint8_t> noValues;
    params.PrepareValues(none, noValues);
    // The combined program fills one slot only, yet both the vertex and the fragment stage must
    // report as active below.
    const GpuProgram* programs[kShaderTypeCount] = {nullptr, made};
    const GpuProgramParameters* lists[kShaderTypeCount] = {nullptr, &params};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, noValues.data()};
    device.SetShadersThreadable(programs, lists, buffers);
    ASSERT_EQ(device.GetBoundProgram(), program);
    EXPECT_TRUE(device.IsShaderActive(kShaderVertex));
    EXPECT_TRUE(device.IsShaderActive(kShaderFragment));
    EXPECT_FALSE(device.IsShaderActive(3));
    const uint32_t generation = device.GetParameterGeneration();
    device.SetShaderPropertiesCopied(sheet);
    // Each set of properties on a bound program advances the generation by one, and the draw below
    // uses it as its stamp.
    EXPECT_EQ(device.GetParameterGeneration(), generation + 1);
    // Setting properties changes only the cached values; this call sends them to GL, so it has to
    // come before the read-back.
    program->ApplyForDraw(device.GetParameterGeneration(), params, device.GetConstantBufferSizeSetting());
    const auto getUniform = reinterpret_cast<GetUniformfv>(LookupGLFunction("glGetUniformfv"));
    ASSERT_NE(getUniform, nullptr);
    float tint[4] = {};
    getUniform(program->GetGLProgram(), layer.GL().glGetUniformLocation(program->GetGLProgram(), "_Tint"), tint);
    // 0.25 is exact in binary, which makes a plain equality check valid.
    EXPECT_EQ(tint[1], 0.25f);

    // A program of no GL ES kind unbinds; destroying the bound program leaves none bound.
    GpuProgram other;
    const GpuProgram* others[kShaderTypeCount] = {nullptr, &other};
    device.SetShadersThreadable(others, lists, buffers);
    EXPECT_EQ(device.GetBoundProgram(), nullptr);
    // Bound again on purpose, so that the destruction below hits the program currently in use.
    device.SetShadersThreadable(programs, lists, buffers);
    device.DestroyGpuProgram(made);
    EXPECT_EQ(device.GetBoundProgram(), nullptr);
    EXPECT_EQ(device.GetBoundParameters(), nullptr);
    EXPECT_FALSE(device.IsShaderActive(kShaderVertex));
    // With the program gone, setting properties has to pass without reaching its cache or
    // parameters.
    device.SetShaderPropertiesCopied(sheet);
}

TEST(GlslProgramGLESEndToEnd, InstancingVariantsAreRealProgramsWithTheirOwnLocations)
{
    MesaGfxDeviceGLES mesa;
    ASSERT_TRUE(mesa.Start());
    GfxDeviceGLES& device = *mesa.device;
    GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
    const dynamic_array<uint8_t> source = ProgramSource();
    GpuProgramCreationRecord record;
    GpuProgram* made = device.CreateGpuProgram(4, source, record);
    ASSERT_NE(made, nullptr);
    auto* program = static_cast<GlslGpuProgramGLES*>(made);
    const uint32_t first = program->GetGLProgram();
    EXPECT_TRUE(program->SelectInstancingVariant(8));
    EXPECT_TRUE(program->SelectInstancingVariant(4));
    // Returning to 8 selects the program built two lines above, so the count stays at three: the
    // initial one, 8 and 4.
    EXPECT_TRUE(program->SelectInstancingVariant(8));
    EXPECT_EQ(program->GetVariantCount(), 3u);
    const GLuint eight = program->GetGLProgram();
    EXPECT_NE(eight, first);
    GLint blockSize = 0;
    device.GetCallLayer().GL().glGetActiveUniformBlockiv(eight, 0, GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
    // The block grows with the array size: 16 bytes plus 8 elements of 32 make 272, where size 4
    // would give 144. This shows that the define reached the real compiler.
    EXPECT_EQ(blockSize, 16 + 8 * 32);
    const GlslProgramVariant& variant = program->GetCurrentVariant();
    // Locations belong to a single linked program, so each variant keeps its own list, with one
    // entry per loose parameter.
    ASSERT_EQ(variant.locations.size(), record.parameters->GetValueParams().size());
    for (size_t i = 0; i < variant.locations.size(); ++i)
        EXPECT_GE(variant.locations[i], 0);
    // Starts at -1, so a query that writes nothing cannot pass for unit 1.
    GLint unit = -1;
    device.GetCallLayer().GL().glGetUniformiv(eight, device.GetCallLayer().GL().glGetUniformLocation(eight, "_Second"),
                                              &unit);
    // Sampler units are state of each GL program, so they have to be assigned again for every
    // variant and not just the first.
    EXPECT_EQ(unit, 1);
    device.DestroyGpuProgram(made);
}
} // namespace

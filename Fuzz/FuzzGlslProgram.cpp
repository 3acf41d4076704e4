// Builds a GLSL program of the OpenGL ES device from an arbitrary text on the scripted GLSL driver
// (no real GL): stage splitting, the instancing guard and its variants, the clip-distance numbers,
// the precision line, attribute binding, reflection of the uniforms the driver reports, the
// loose-uniform cache and value application. The input is the program text, then a line "@@",
// then lines of driver answers: "B <size> <name>" a uniform block, "U <type> <size> <location>
// <block> <offset> <name>" an active uniform (numbers decimal or 0x hex), "C <bits>" the device
// (1 no vertex textures, 2 NVIDIA, 4 clip distances, 8 ES 2.0, 16 geometry and tessellation,
// 32 no instancing, 64 link failure, 128 compile failure). Checks: the program ends supported
// with parameters or unsupported, every loose parameter has a cache entry inside the store, and
// the texture units are 0, 1, 2 ... in order.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/FuzzNumbers.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslParameterValuesGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGlslLayer.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
constexpr size_t kMaxUniforms = 24;
constexpr size_t kMaxBlocks = 8;
// The name table keeps every name it saw; it starts again now and then.
constexpr int32_t kInputsBetweenRebuilds = 2000;
int32_t g_InputsSinceRebuild = 0;

bool SilenceConsole(int32_t, const char*, va_list) { return false; }

std::string Rest(const std::string& text, size_t position)
{
    while (position < text.size() && text[position] == ' ')
        ++position;
    return text.substr(position);
}

GLint Clamp32(int64_t value)
{
    return static_cast<GLint>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(SilenceConsole);
    RuntimeInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (++g_InputsSinceRebuild >= kInputsBetweenRebuilds)
    {
        g_InputsSinceRebuild = 0;
        CleanupFastPropertyNames();
        InitializeFastPropertyNames();
    }
    SetConsoleCallback(SilenceConsole);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n@@\n");
    const std::string text = input.substr(0, split);
    ScriptedGlslLayer scripted;
    ScriptedGlslDriver& driver = scripted.driver;
    GraphicsCaps& caps = scripted.caps;
    int64_t bits = 0;
    size_t lineStart = split == std::string::npos ? input.size() : split + 4;
    while (lineStart < input.size())
    {
        size_t lineEnd = input.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = input.size();
        const std::string line = input.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.size() < 2)
            continue;
        size_t position = 2;
        if (line[0] == 'B' && driver.blocks.size() < kMaxBlocks)
        {
            ScriptedGlslBlock block;
            block.size = Clamp32(ParseFuzzNumber(line, position));
            block.name = Rest(line, position);
            driver.blocks.push_back(block);
        }
        else if (line[0] == 'U' && driver.uniforms.size() < kMaxUniforms)
        {
            ScriptedGlslUniform uniform;
            uniform.type = static_cast<GLenum>(ParseFuzzNumber(line, position));
            uniform.size = Clamp32(ParseFuzzNumber(line, position));
            uniform.location = Clamp32(ParseFuzzNumber(line, position));
            uniform.block = Clamp32(ParseFuzzNumber(line, position));
            uniform.offset = Clamp32(ParseFuzzNumber(line, position));
            uniform.name = Rest(line, position);
            driver.uniforms.push_back(uniform);
        }
        else if (line[0] == 'C')
        {
            bits = ParseFuzzNumber(line, position);
        }
    }
    caps.gles.hasVertexTextures = (bits & 1) != 0 ? 0 : 1;
    caps.gles.isNVIDIA = (bits & 2) != 0;
    caps.gles.hasClipCullDistance = (bits & 4) != 0;
    if ((bits & 8) != 0)
    {
        caps.gles.level = kGLContextLevelES20;
        caps.gles.hasUniformBuffers = false;
        caps.gles.hasHighpFragment = false;
    }
    if ((bits & 16) != 0)
        caps.shaderCapabilityBits |= 0x1000 | 0x20000;
    if ((bits & 32) != 0)
        caps.shaderCapabilityBits &= ~GraphicsCaps::kShaderCapabilityInstancing;
    driver.linkStatus = (bits & 64) != 0 ? 0 : 1;
    driver.linkLogLength = static_cast<GLint>(bits >> 8 & 0xFF);
    driver.linkLog = "link log";
    driver.compileStatus = (bits & 128) != 0 ? 0 : 1;
    driver.compileLogLength = driver.linkLogLength;
    driver.compileLog = "compile log";

    GpuProgramCreationRecord record;
    PropertyNameSet names;
    record.propertyNames = &names;
    {
        GlslGpuProgramGLES program(scripted.layer, scripted.state, caps, text, record);
        FUZZ_CHECK(!program.IsSupported() || text.empty() || record.parameters != nullptr);
        if (record.parameters != nullptr && program.HasVariants())
        {
            const GpuProgramParameters& params = *record.parameters;
            LooseUniformCacheGLES& cache = program.GetLooseUniformCache();
            FUZZ_CHECK(cache.entries.size() == params.GetValueParams().size());
            for (const LooseUniformCacheGLES::Entry& entry : cache.entries)
                FUZZ_CHECK(entry.offset >= 0 && static_cast<size_t>(entry.offset) + entry.size <= cache.values.size());
            int32_t lastUnit = -1;
            for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
            {
                FUZZ_CHECK(texture.index > lastUnit);
                lastUnit = texture.index;
            }
            FUZZ_CHECK(program.GetVertexChannelMask() == -1 || (program.GetVertexChannelMask() & ~0xFFF) == 0);

            // Every value the parameters read, set once and again.
            ShaderPropertySheet sheet;
            for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
                sheet.SetFloat(param.name, 1.5f);
            dynamic_array<uint8_t> values;
            params.PrepareValues(sheet, values);
            RecordingGfxDevice device;
            for (uint32_t stamp = 1; stamp < 3; ++stamp)
            {
                ApplyGlslParameterValues(program, stamp, params, values.data(), stamp == 1,
                                         scripted.state.uniformBuffers, device);
                program.ApplyForDraw(stamp, params, stamp * 3);
            }
            program.SelectInstancingVariant(0);
            program.SetName("fuzz");
        }
    }
    return 0;
}

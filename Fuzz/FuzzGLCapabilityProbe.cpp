// Plays arbitrary driver answers through the scripted GL driver (no real GL) and runs the call
// layer's Init: entry-point lookup, extension queries and the capability probe. The input is
// lines of "<key> <text>": L requested level, V vendor, R renderer, S version, E one indexed
// extension, X the raw extension string, I "<pname> <value>" (decimal or 0x hex; a claimed
// extension count is held to 4096), P "<range min> <range max> <precision>" for highp fragment
// floats, C a command-line switch. Checks: Init always finishes with a level in range no higher
// than the requested one, the probe's clamps and defaults hold whatever the answers were, and
// the tables and format words are built.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/FuzzNumbers.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
bool SilenceConsole(int32_t, const char*, va_list) { return false; }

constexpr int64_t kMostClaimedExtensions = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsoleCallback(SilenceConsole);
    CleanupGraphicsCaps();
    ScriptedGLDriver driver;
    std::vector<std::string> extensions;
    bool indexed = false;
    std::string rawExtensions;
    bool raw = false;
    std::vector<std::string> switches;
    int64_t requested = kGLContextLevelES30;

    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t lineStart = 0;
    while (lineStart < input.size())
    {
        size_t lineEnd = input.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = input.size();
        const std::string line = input.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.size() < 2)
            continue;
        // GL strings end at the first NUL, as the driver would hand them out.
        const std::string text = std::string(line.c_str() + 2);
        size_t position = 0;
        switch (line[0])
        {
        case 'L': requested = ParseFuzzNumber(text, position); break;
        case 'V': driver.SetString(GL_VENDOR, text); break;
        case 'R': driver.SetString(GL_RENDERER, text); break;
        case 'S': driver.SetString(GL_VERSION, text); break;
        case 'E':
            extensions.push_back(text);
            indexed = true;
            break;
        case 'X':
            rawExtensions = text;
            raw = true;
            break;
        case 'I':
        {
            const int64_t pname = ParseFuzzNumber(text, position);
            int64_t value = ParseFuzzNumber(text, position);
            // The layer reads every claimed extension index once; the scripted driver records
            // each call, so a claim of millions costs seconds without reaching new code.
            if (pname == GL_NUM_EXTENSIONS)
                value = std::min<int64_t>(value, kMostClaimedExtensions);
            driver.SetInteger(static_cast<GLenum>(pname), static_cast<GLint>(value));
            break;
        }
        case 'P':
        {
            const int64_t low = ParseFuzzNumber(text, position);
            const int64_t high = ParseFuzzNumber(text, position);
            const int64_t precision = ParseFuzzNumber(text, position);
            driver.SetShaderPrecision(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, static_cast<GLint>(low),
                                      static_cast<GLint>(high), static_cast<GLint>(precision));
            break;
        }
        case 'C':
            if (switches.size() < 8)
                switches.push_back("-" + text);
            break;
        default: break;
        }
    }
    if (indexed)
        driver.SetExtensions(extensions);
    if (raw)
        driver.SetString(GL_EXTENSIONS, rawExtensions);
    std::vector<const char*> argv = {"player"};
    for (const std::string& s : switches)
        argv.push_back(s.c_str());
    ParseCommandLineFlags(static_cast<int>(argv.size()), argv.data());

    const GLContextLevel level = requested >= kGLContextLevelES20 && requested <= kGLContextLevelGL45
                                     ? static_cast<GLContextLevel>(requested)
                                     : kGLContextLevelES30;
    {
        CallLayerGLES layer;
        layer.Init(level, ScriptedGLDriver::Lookup);
        const GraphicsCaps& caps = GetGraphicsCaps();
        FUZZ_CHECK(caps.gles.level >= kGLContextLevelES20 && caps.gles.level <= level);
        FUZZ_CHECK(caps.gles.shaderProgramTypeCount >= 1 &&
                   caps.gles.shaderProgramTypeCount <= GraphicsCapsGLES::kMaxShaderProgramTypes);
        FUZZ_CHECK(caps.gles.maxSamples >= 1);
        FUZZ_CHECK(caps.maxRenderTargets >= 1 && caps.maxRenderTargets <= 8);
        FUZZ_CHECK(caps.gles.maxAttributes <= 15);
        FUZZ_CHECK(caps.maxTextureUnits <= 32);
        FUZZ_CHECK(!caps.deviceVersion.empty());
        FUZZ_CHECK(caps.maxRandomWriteTargets == 0 || (caps.shaderCapabilityBits & 0x4000u) != 0);
        for (uint32_t word : caps.formatCaps)
            FUZZ_CHECK((word & 0x8u) == 0 ? (word & 0x70u) == 0 : (word & 0x70u) == 0x70u);
        FUZZ_CHECK(caps.formatCaps[0] == 0);
        FUZZ_CHECK(layer.GetEnumTables().GetFormat(8).internalFormat == GL_RGBA8);
        FUZZ_CHECK(layer.GetEnumTables().GetFramebufferTarget(1) != 0);
        layer.CheckErrors("Fuzz", "", 0);
    }
    ParseCommandLineFlags(0, nullptr);
    CleanupGraphicsCaps();
    SetConsoleCallback(nullptr);
    return 0;
}

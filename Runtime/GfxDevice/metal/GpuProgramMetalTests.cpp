/*
 * Exercises Metal programs from blob parsing through to the values and textures bound on the
 * device. The first tests build blobs with helper functions, make programs through the factory and
 * check the header, the entry point, the compiled variants and the exact console text. The last
 * two hand programs and their parameters to the device, then read back constant buffer bytes or
 * recorded encoder calls. Making a program already compiles its no-remap function, so capability
 * flags and console captures have to be set up before Make.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalProgramTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Adds device creation to the base fixture's setup, so `device` is ready when a test body starts;
// library creation returns null without one.
class MetalPrograms : public MetalDevice
{
  protected:
    void SetUp() override
    {
        MetalDevice::SetUp();
        Create();
    }

    // Passes ownership to the test, so the program and its cached functions are released at scope
    // end. The cast relies on the factory making a GpuProgramMetal.
    std::unique_ptr<GpuProgramMetal> Make(int32_t type, const dynamic_array<uint8_t>& blob)
    {
        return std::unique_ptr<GpuProgramMetal>(static_cast<GpuProgramMetal*>(CreateGpuProgramMetal(type, blob)));
    }
};

// The `//@` lines give the named function its patch data. Both functions have a patch type, so
// both reach the tessellation step, but only `tess` has a control-point count.
constexpr const char* kTessellationSource = R"(//@ tess patchType 1
//@ tess patchControlPointCount 3
//@ none patchType 2
vertex float4 tess(uint i [[vertex_id]]) { return 0; }
vertex float4 none(uint i [[vertex_id]]) { return 0; }
kernel void patchKernel(uint i [[thread_position_in_grid]]) {}
)";

TEST_F(MetalPrograms, BlobLayoutsGiveTheEntryPointSourceAndHeader)
{
    std::string source = kMetalTestShaderSource;
    // The source is placed at byte 200, well past the name, to show that it is found through the
    // offset and not by reading on after the name's NUL.
    std::unique_ptr<GpuProgramMetal> plain = Make(23, MakePlainMetalBlob("vert", source, 200));
    EXPECT_EQ(plain->GetEntryName(), "vert");
    EXPECT_EQ(plain->GetSource(), source);
    EXPECT_EQ(plain->GetHeader().sourceOffset, 200u);
    EXPECT_EQ(plain->GetHeader().entryNameOffset, 4u);
    EXPECT_EQ(plain->GetHeader().version, 0u);
    EXPECT_EQ(plain->GetHeader().tessellationBufferBase, 0u);
    EXPECT_EQ(plain->GetStage(), kGpuProgramStageVertex);
    EXPECT_EQ(plain->GetImplementation(), 2);
    EXPECT_TRUE(plain->IsSupported());
    EXPECT_NE(plain->GetFunction(kMetalNoRemapKey), nullptr);

    // Both headed blobs carry buffer base 5, yet version 1 must report 0 because that word is read
    // only from version 2. The partition mode is read for either version.
    MetalBlobTessellation tessellation;
    tessellation.partitionMode = 2;
    tessellation.bufferBase = 5;
    std::unique_ptr<GpuProgramMetal> version1 = Make(24, MakeHeadedMetalBlob(1, "frag", source, tessellation));
    EXPECT_EQ(version1->GetHeader().tessellationBufferBase, 0u);
    EXPECT_EQ(version1->GetHeader().partitionMode, 2u);
    EXPECT_EQ(version1->GetStage(), kGpuProgramStageFragment);
    std::unique_ptr<GpuProgramMetal> version2 = Make(24, MakeHeadedMetalBlob(2, "frag", source, tessellation));
    EXPECT_EQ(version2->GetHeader().tessellationBufferBase, 5u);

    // An entry point the source lacks: not supported, with the message.
    ConsoleCapture console;
    // The source itself compiles, so the entry-point message is the whole console output.
    std::unique_ptr<GpuProgramMetal> missing = Make(24, MakeHeadedMetalBlob(2, "nope", source));
    EXPECT_FALSE(missing->IsSupported());
    EXPECT_EQ(console.GetText(), "Metal: Failed to get shader entry point 'nope'\n");
}

TEST_F(MetalPrograms, BlobsWithoutUsableSourceGiveProgramsWhoseLookupsFail)
{
    dynamic_array<uint8_t> atEnd = MakePlainMetalBlob("vert", "");
    dynamic_array<uint8_t> shortHeaded = MakeHeadedMetalBlob(2, "vert", kMetalTestShaderSource);
    // Thirty bytes still hold the magic but not the 36-byte header, so parsing stops before the
    // later words are read.
    shortHeaded.resize_uninitialized(30);
    dynamic_array<uint8_t> nameOutside = MakeHeadedMetalBlob(2, "vert", kMetalTestShaderSource);
    const uint32_t farAway = 100000;
    // Bytes 4 to 7 of a headed blob are the entry-name offset.
    std::memcpy(nameOutside.data() + 4, &farAway, 4);
    // The name runs to the end of the blob without its NUL (the source offset points at the end).
    dynamic_array<uint8_t> unterminated;
    // A placeholder for the source offset, patched below once the size is known.
    AppendBlobWord(unterminated, 8);
    AppendBlobText(unterminated, "vert", false);
    // One word and four letters make 8 bytes, so the offset becomes 7. That passes the source
    // check, leaving the missing NUL as the reason for rejection.
    const uint32_t unterminatedSource = static_cast<uint32_t>(unterminated.size() - 1);
    std::memcpy(unterminated.data(), &unterminatedSource, 4);
    // Two bytes cannot hold even the first word.
    dynamic_array<uint8_t> tiny;
    AppendBlobText(tiny, "ab", false);

    for (const dynamic_array<uint8_t>* blob : {&atEnd, &shortHeaded, &nameOutside, &unterminated, &tiny})
    {
        ConsoleCapture console;
        std::unique_ptr<GpuProgramMetal> program = Make(23, *blob);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetFunction(kMetalNoRemapKey), nullptr);
        // A key other than the no-remap one shows that variants fail in the same way.
        EXPECT_EQ(program->GetFunction(0x0123456701234560ull), nullptr);
        EXPECT_TRUE(program->GetEntryName().empty());
        // The stage is assigned only when source is handed over, so a rejected blob leaves it at
        // none even though type 23 was asked for.
        EXPECT_EQ(program->GetStage(), kGpuProgramStageNone);
        EXPECT_EQ(console.GetText(), "");
    }
}

TEST_F(MetalPrograms, TessellationSettingsAreCompletedFromTheVertexFunction)
{
    // Read while a vertex function is being created, so it must be set before Make.
    GetGraphicsCaps().metal.tessellation = true;
    struct Case
    {
        const char* entry;
        uint32_t maxFactor;
        uint32_t patches;
        uint32_t expectedFactor;
        uint32_t expectedPatches;
    };
    // Zeros ask for defaults: factor 64, and 32 / 3 = 10 patches for `tess`. In the second row the
    // odd 7 is rounded up to 8 while the given 4 patches are kept; in the third the even 8 stays.
    const Case cases[] = {
        {"tess", 0, 0, 64, 10},
        {"tess", 7, 4, 8, 4},
        {"tess", 8, 0, 8, 10},
        // No control-point count: patches per thread group stay 0.
        {"none", 0, 0, 64, 0},
    };
    for (const Case& c : cases)
    {
        MetalBlobTessellation tessellation;
        tessellation.maxFactor = c.maxFactor;
        tessellation.patchesPerThreadGroup = c.patches;
        std::unique_ptr<GpuProgramMetal> program =
            Make(23, MakeHeadedMetalBlob(2, c.entry, kTessellationSource, tessellation));
        EXPECT_EQ(program->GetHeader().maxTessellationFactor, c.expectedFactor) << c.entry << c.maxFactor;
        EXPECT_EQ(program->GetHeader().patchesPerThreadGroup, c.expectedPatches) << c.entry << c.maxFactor;
        EXPECT_EQ(program->GetTessellationStepFunction(), 1u);
        ASSERT_NE(program->GetTessellationKernel(), nullptr);
        EXPECT_EQ(program->GetTessellationKernel()->name(), "patchKernel");
    }
    // Fragment programs and devices without tessellation leave the header alone.
    std::unique_ptr<GpuProgramMetal> fragment = Make(24, MakeHeadedMetalBlob(2, "tess", kTessellationSource));
    EXPECT_EQ(fragment->GetHeader().maxTessellationFactor, 0u);
    // Programs made earlier keep their completed headers; the flag matters only for functions
    // created from here on.
    GetGraphicsCaps().metal.tessellation = false;
    std::unique_ptr<GpuProgramMetal> flat = Make(23, MakeHeadedMetalBlob(2, "tess", kTessellationSource));
    EXPECT_EQ(flat->GetHeader().maxTessellationFactor, 0u);
    EXPECT_EQ(flat->GetTessellationKernel(), nullptr);
}

TEST_F(MetalPrograms, RemapVariantsPrependExactlyTheTwoDefineLines)
{
    const std::string source = kMetalTestShaderSource;
    MetalRef<MTLLibrary> plain = CreateMetalLibraryFromSource(source.c_str(), source.size(), true, kMetalNoRemapKey);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Source(), source);
    EXPECT_TRUE(plain->FastMath());

    // The low half 0x76543210 read from its lowest digit gives 0 to 7 for the first define; the
    // high half 0x01234567 read the same way gives 7 down to 0 for the second.
    MetalRef<MTLLibrary> remapped =
        CreateMetalLibraryFromSource(source.c_str(), source.size(), false, 0x0123456776543210ull);
    ASSERT_TRUE(remapped);
    EXPECT_FALSE(remapped->FastMath());
    EXPECT_EQ(remapped->Source(),
              "#define XLT_REMAP_I {0,1,2,3,4,5,6,7}\n#define XLT_REMAP_O {7,6,5,4,3,2,1,0}\n" + source);

    std::unique_ptr<GpuProgramMetal> fragment = Make(24, MakeHeadedMetalBlob(2, "frag", source));
    MTLFunction* variant = fragment->GetFunction(0x0123456776543210ull);
    ASSERT_NE(variant, nullptr);
    // The same pointer proves that the second request came from the map.
    EXPECT_EQ(fragment->GetFunction(0x0123456776543210ull), variant);
    // Two variants: the no-remap function compiled by Make and the remapped one.
    EXPECT_EQ(fragment->GetCompiledVariantCount(), 2u);
}

TEST_F(MetalPrograms, CompileErrorsPrintTheMessageAndTheSourceAndFailedVariantsAreTriedAgain)
{
    // The blank line in the source is deliberate: the expected console text lacks it, which pins
    // how the multi-line print treats empty lines.
    const std::string source = "#error expected ';'\n\nfragment half4 frag() { return 0 }\n";
    ConsoleCapture console;
    std::unique_ptr<GpuProgramMetal> program = Make(24, MakeHeadedMetalBlob(2, "frag", source));
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(console.GetText(),
              "Compilation failed\nexpected ';'\n\n#error expected ';'\nfragment half4 frag() { return 0 }\n");
    // Counted after Make has already failed once, so the increase of one comes from the repeated
    // lookup alone. A remembered failure would leave the count unchanged.
    const int32_t compiles = device->GetMetalDevice()->LibrariesMade();
    EXPECT_EQ(program->GetFunction(kMetalNoRemapKey), nullptr);
    EXPECT_EQ(device->GetMetalDevice()->LibrariesMade(), compiles + 1);

    // A warning still gives a library and its function.
    ConsoleCapture warned;
    std::unique_ptr<GpuProgramMetal> warning =
        Make(24, MakeHeadedMetalBlob(2, "frag", "#warning unused\nfragment half4 frag() { return 0; }"));
    EXPECT_TRUE(warning->IsSupported());
    // Finding the text at position 0 makes this a prefix check; the source printed after the
    // message is not compared.
    EXPECT_EQ(warned.GetText().rfind("Compilation succeeded with warnings\nunused\n\n", 0), 0u);
}

TEST_F(MetalPrograms, BoundValuesAreConvertedByElementType)
{
    std::unique_ptr<GpuProgramMetal> vertex = Make(23, MakeHeadedMetalBlob(2, "vert", kMetalTestShaderSource));
    std::unique_ptr<GpuProgramMetal> fragment = Make(24, MakeHeadedMetalBlob(2, "frag", kMetalTestShaderSource));
    GpuProgramParameters vertexParameters;
    GpuProgramParameters fragmentParameters;
    // The buffer is 64 bytes long, which sets the limit that the last parameter runs into.
    const int32_t buffer = fragmentParameters.AddConstantBuffer("Values", 64, 1, kConstantBufferOrdinary);
    // The second argument is the byte offset and the fourth selects the element type: 3 half, 2
    // bool, 1 int, 4 short, 0 float.
    fragmentParameters.AddVectorParam("_Half", 0, 0, 3, 1, buffer, -1, nullptr);
    fragmentParameters.AddVectorParam("_Bool", 4, 0, 2, 1, buffer, -1, nullptr);
    fragmentParameters.AddVectorParam("_Int", 8, 0, 1, 1, buffer, -1, nullptr);
    fragmentParameters.AddVectorParam("_Short", 12, 0, 4, 1, buffer, -1, nullptr);
    fragmentParameters.AddVectorParam("_Float2", 16, 0, 0, 2, buffer, -1, nullptr);
    // Four floats from byte 60 would end at 76, so only the first fits.
    fragmentParameters.AddVectorParam("_Tail", 60, 0, 0, 4, buffer, -1, nullptr);
    fragmentParameters.ComputeValuesSize();
    vertexParameters.ComputeValuesSize();

    ShaderPropertySheet sheet;
    // Inputs are chosen to make each conversion visible: 0.5 must become true rather than 0, -1.7
    // must truncate to -1 rather than round to -2, and 40000 must clamp to 32767 rather than wrap.
    sheet.SetFloat(FastPropertyName("_Half"), 1.0f);
    sheet.SetFloat(FastPropertyName("_Bool"), 0.5f);
    sheet.SetFloat(FastPropertyName("_Int"), -1.7f);
    sheet.SetFloat(FastPropertyName("_Short"), 40000.0f);
    sheet.SetVector(FastPropertyName("_Float2"), Vector4f(2.5f, -3.0f, 9.0f, 9.0f));
    sheet.SetVector(FastPropertyName("_Tail"), Vector4f(7.0f, 8.0f, 9.0f, 10.0f));
    dynamic_array<uint8_t> values;
    // Packs the sheet's values into the block that is passed to the device for the fragment stage.
    fragmentParameters.PrepareValues(sheet, values);

    // Indexed by shader stage, with vertex in slot 1 and fragment in slot 2; the remaining slots
    // are null, which is why stage 3 is expected to be inactive.
    const GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get()};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, &fragmentParameters};
    const uint8_t* blocks[6] = {nullptr, nullptr, values.data()};
    device->SetShadersThreadable(programs, parameters, blocks);

    MetalConstantBuffers& constants = device->GetConstantBuffers();
    const int32_t entry = constants.FindConstantBuffer(fragmentParameters.GetConstantBuffers()[0].Key());
    ASSERT_GE(entry, 0);
    const uint8_t* bytes =
        constants.GetInstanceBytes(constants.GetEntry(entry).group) + constants.GetEntry(entry).offset;
    uint16_t half;
    std::memcpy(&half, bytes, 2);
    EXPECT_EQ(half, 0x3C00); // exponent field 15, mantissa 0
    EXPECT_EQ(bytes[4], 1);
    int32_t integer;
    std::memcpy(&integer, bytes + 8, 4);
    EXPECT_EQ(integer, -1);
    int16_t shortValue;
    std::memcpy(&shortValue, bytes + 12, 2);
    EXPECT_EQ(shortValue, 32767);
    // Reads one float more than the parameter has, so a stray third component, 9 in the sheet,
    // would show up at byte 24.
    float pair[3];
    std::memcpy(pair, bytes + 16, 12);
    EXPECT_EQ(pair[0], 2.5f);
    EXPECT_EQ(pair[1], -3.0f);
    EXPECT_EQ(pair[2], 0.0f); // two columns: only two values
    // The four-value write at 60 is cut at the buffer's end.
    float tail;
    std::memcpy(&tail, bytes + 60, 4);
    EXPECT_EQ(tail, 7.0f);
    EXPECT_TRUE(device->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(device->IsShaderActive(3));
}

TEST_F(MetalPrograms, CopiedValuesBindTheTexturesTheyCarry)
{
    std::unique_ptr<GpuProgramMetal> vertex = Make(23, MakeHeadedMetalBlob(2, "vert", kMetalTestShaderSource));
    std::unique_ptr<GpuProgramMetal> fragment = Make(24, MakeHeadedMetalBlob(2, "frag", kMetalTestShaderSource));
    GpuProgramParameters vertexParameters;
    GpuProgramParameters fragmentParameters;
    fragmentParameters.AddTextureParam("_MainTex", 3, 3, false, 2, nullptr);
    fragmentParameters.ComputeValuesSize();
    vertexParameters.ComputeValuesSize();
    const GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get()};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, &fragmentParameters};
    // No value blocks are given here; the texture arrives afterwards with the copied sheet.
    device->SetShadersThreadable(programs, parameters, nullptr);
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x7F);
    // Uploaded before the sheet is applied, so that id 5 has a native texture for the bind to use
    // and for the comparison below.
    device->UploadTexture2D(TextureID(5), FlatRGBAUpload(pixels, 4));

    ShaderPropertySheet sheet;
    sheet.SetTextureWithID(FastPropertyName("_MainTex"), 5, 2);
    device->SetShaderPropertiesCopied(sheet);
    ASSERT_NE(Encoder(), nullptr);
    const MetalRecordedCall* bound = Encoder()->LastCall("setFragmentTexture:atIndex:");
    ASSERT_NE(bound, nullptr);
    // The index is the 3 given to AddTextureParam, not the texture id 5.
    EXPECT_EQ(bound->arguments[0], 3);
    EXPECT_EQ(bound->objects[0], device->GetNativeTexturePointer(TextureID(5)));
    // The vertex parameters declare no texture, so the sheet's entry must not reach that stage.
    EXPECT_EQ(Encoder()->CountCalls("setVertexTexture:atIndex:"), 0);
}
} // namespace

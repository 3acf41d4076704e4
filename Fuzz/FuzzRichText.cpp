// Feeds UTF-16 text with markup to the rich-text scan, then prepares the changes and walks them
// on a format stack, then lays the text out with the generator in a static font made here.
// Input: a header of 8 bytes (byte 0 bit 0: the text is one byte per unit, else little-endian
// UTF-16; byte 1 the font size; bytes 2 and 3 the scale factor and size scale in sixteenths; bytes
// 4 and 5 the width limit, 0 for none; byte 6 the height limit in fours, 0 for none; byte 7 bits
// 0-1 the alignment, bits 2-4 the tab size, bit 5 overflowing lines kept, bit 6 alignment to
// geometry, bit 7 pixel rounding), then the text. Checks: every change lies in the text (its end
// may reach one past it, a tag cut off by the end of the text), changes are in text order and
// nested, preparation leaves material indices in 0..7 and the stack ends on its bottom entry; the
// layout writes at most a quad per character and the newline, every index is below the vertices
// written and no written position is NaN.
#include "Classes/Fonts/SystemFonts.h"
#include "Fuzz/FuzzCheck.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextFormat.h"
#include "Modules/TextRendering/Text/TextMeshGenerator.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdarg>

#include <cstdint>
#include <vector>

namespace
{
constexpr size_t kHeaderSize = 8;

bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }

// Nominal size 16, printable ASCII with advances 4 to 11 and kerning on a few pairs.
TextRendering::Font* g_Font = nullptr;

void MakeFont()
{
    Object* object = Object::Produce(TextRendering::Font::GetClassType(), TextRendering::Font::GetClassType(), 0,
                                     kMemFont, kCreateObjectDefault);
    g_Font = static_cast<TextRendering::Font*>(object);
    g_Font->Reset();
    g_Font->SetFontSize(16);
    g_Font->SetLineSpacing(19.0f);
    TextRendering::FontCore& core = g_Font->GetCore();
    core.m_Ascent = 13.0f;
    core.m_Descent = -4.0f;
    for (uint32_t c = 32; c < 127; ++c)
    {
        TextRendering::CharacterInfo record;
        record.index = c;
        record.advance = static_cast<float>(4 + c % 8);
        record.vert = Rectf(static_cast<float>(c % 3) - 1.0f, 12.0f, record.advance, -16.0f);
        record.uv = Rectf(0.0f, 0.0f, 0.0625f, 0.0625f);
        record.flipped = c % 5 == 0;
        core.m_CharacterRects.push_back(record);
    }
    core.m_KerningValues.push_back({'A', 'V', -1.5f});
    core.m_KerningValues.push_back({'T', 'o', -2.0f});
    g_Font->OnCreatedOrLoaded(1);
}

void CheckLayout(const std::vector<char16_t>& text, const uint8_t* header)
{
    TextRendering::TextMeshGenerator::Settings settings;
    settings.richText = true;
    settings.size = header[1];
    settings.scaleFactor = static_cast<float>(header[2]) / 16.0f;
    settings.sizeScale = static_cast<float>(header[3]) / 16.0f;
    settings.widthLimit = static_cast<float>(header[4] | (header[5] << 8));
    settings.heightLimit = header[6] != 0 ? static_cast<float>(header[6]) * 4.0f : 1.0e9f;
    settings.alignment = header[7] & 3;
    settings.tabSize = (header[7] >> 2) & 7;
    settings.keepOverflowingLines = (header[7] & 0x20) != 0;
    settings.alignToGeometry = (header[7] & 0x40) != 0;
    settings.pixelRounding = (header[7] & 0x80) != 0;
    dynamic_array<Managed::VorunEngine::UIVertex> output(kMemTempAlloc);
    output.resize_initialized(4 * text.size() + 4, Managed::VorunEngine::UIVertex{});
    TextRendering::TextMeshGenerator generator(text.data(), text.size(), g_Font->GetCore(), settings, output,
                                               kMemTempAlloc);
    generator.Prepare();
    generator.Layout();
    const int32_t written = generator.GetVerticesWritten();
    FUZZ_CHECK(written >= 0 && written <= 4 * (generator.GetMaximumCharacters() + 1));
    FUZZ_CHECK(static_cast<size_t>(written) <= output.size());
    for (int32_t material = 0; material < kMaxTextMaterials; ++material)
        for (const uint16_t index : generator.GetIndices(material))
            FUZZ_CHECK(index < written);
    for (int32_t v = 0; v < written; ++v)
    {
        const Managed::VorunEngine::Vector3& p = output[static_cast<size_t>(v)].position;
        FUZZ_CHECK(p.x == p.x && p.y == p.y && p.z == p.z);
    }
    generator.ComputeTextRect();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(DiscardConsoleOutput);
    RuntimeInitialize();
    // Dynamic fonts find their faces among the host's installed fonts, as in the application.
    InstallSystemFontSource();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterFontClass(registry);
            RegisterTextureClasses(registry);
            RegisterMaterialClasses(registry);
        });
    MakeFont();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t header[kHeaderSize] = {};
    for (size_t i = 0; i < kHeaderSize && i < size; ++i)
        header[i] = data[i];
    const uint8_t* bytes = size > kHeaderSize ? data + kHeaderSize : data + size;
    const size_t byteCount = size > kHeaderSize ? size - kHeaderSize : 0;

    std::vector<char16_t> text;
    if (header[0] & 1)
    {
        for (size_t i = 0; i < byteCount; ++i)
            text.push_back(static_cast<char16_t>(bytes[i]));
    }
    else
    {
        for (size_t i = 0; i + 1 < byteCount; i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    // Exactly sized, so a read past the text is an overrun.
    std::vector<char16_t> exact(text);
    exact.shrink_to_fit();

    dynamic_array<TextFormatChange> changes = ParseFormatChanges(exact.data(), exact.size(), kMemTempAlloc);
    FUZZ_CHECK(FormatChangesBalanced(changes));
    const int64_t length = static_cast<int64_t>(exact.size());
    int64_t previousStart = 0;
    for (const TextFormatChange& change : changes)
    {
        FUZZ_CHECK(change.start >= previousStart && change.start < length);
        FUZZ_CHECK(change.length >= 0 && change.start + static_cast<int64_t>(change.length) <= length + 1);
        FUZZ_CHECK(exact[static_cast<size_t>(change.start)] == u'<');
        previousStart = change.start;
    }

    const int32_t materialCount = PrepareFormatChanges(changes, header[1], static_cast<float>(header[2]) / 16.0f,
                                                       static_cast<float>(header[3]) / 16.0f);
    FUZZ_CHECK(materialCount >= 1 && materialCount <= kMaxTextMaterials);

    dynamic_array<TextFormatState> stack(kMemTempAlloc);
    stack.push_back(TextFormatState());
    for (const TextFormatChange& change : changes)
    {
        FUZZ_CHECK(change.material >= 0 && change.material < materialCount);
        if (change.flags & kTextFormatSize)
            FUZZ_CHECK(change.size >= 0);
        ApplyFormatChange(stack, change);
        FUZZ_CHECK(stack.back().style >= 0 && stack.back().style <= 3);
    }
    FUZZ_CHECK(stack.size() == 1);

    CheckLayout(exact, header);
    return 0;
}

// Feeds arbitrary bytes to the stored form of a font, then loads it and asks it for characters
// and a layout. Input: a mode byte (bit 0 checked read through a type tree, bit 1 other byte
// order, bits 2-4 the stored tree: 0-4 the current layout naming versions 1 to 5, 5-7 an older
// grid-font layout at version 3), then the font's bytes. Checks: the records' lookup answers
// every query without reading outside the table, a layout of a short text writes at most a quad
// per character and the newline and no index at or past the vertices written.
#include "Classes/Fonts/SystemFonts.h"
#include "Fuzz/FuzzCheck.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/StoredPair.h"
#include "Modules/TextRendering/Text/TextMeshGenerator.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }

// Trees 0-4: the current layout naming versions 1 to 5; tree 5: a grid font of version 3.
std::vector<TypeTree*> g_Trees;

TextRendering::Font& MakeFont()
{
    Object* object = Object::Produce(TextRendering::Font::GetClassType(), TextRendering::Font::GetClassType(), 0,
                                     kMemFont, kCreateObjectDefault);
    object->Reset();
    return *static_cast<TextRendering::Font*>(object);
}

TypeTree* MakeGridTree()
{
    TypeTree* tree = new TypeTree();
    TypeTreeBuilder builder(*tree, 0);
    int32_t anchor = 0;
    builder.BeginField("Base", "Font", 0, &anchor);
    builder.SetVersion(3);
    float lineSpacing = 0.0f;
    float size = 0.0f;
    int32_t offset = 0;
    float pixelScale = 0.0f;
    bool gridFont = false;
    int32_t countX = 0;
    int32_t countY = 0;
    std::vector<TextRendering::StoredPair<int32_t, float>> advances;
    builder.Transfer("m_LineSpacing", lineSpacing);
    builder.Transfer("m_FontSize", size);
    builder.Transfer("m_AsciiStartOffset", offset);
    builder.Transfer("m_PixelScale", pixelScale);
    builder.Transfer("m_GridFont", gridFont);
    builder.Transfer("m_FontCountX", countX);
    builder.Transfer("m_FontCountY", countY);
    builder.Transfer("m_PerCharacterKerning", advances);
    builder.EndField();
    return tree;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(DiscardConsoleOutput);
    // Faces of dynamic fonts are looked up through fontconfig, which keeps its caches until this.
    std::atexit([] { FcFini(); });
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
    TextRendering::Font& prototype = MakeFont();
    for (int version = 1; version <= TextRendering::Font::kVersion; ++version)
    {
        g_Trees.push_back(new TypeTree());
        BuildTypeTreeForObject(prototype, *g_Trees.back(), 0);
        g_Trees.back()->Node(TypeTreeIterator(g_Trees.back(), 0)).m_Version = static_cast<int16_t>(version);
    }
    g_Trees.push_back(MakeGridTree());
    DestroySingleObject(&prototype);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    const int treeIndex = (mode >> 2) & 7;
    const TypeTree& tree = *g_Trees[static_cast<size_t>(treeIndex < 5 ? treeIndex : 5)];

    TextRendering::Font& font = MakeFont();
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStreamOf(
            bytes, [&](auto& transfer) { TransferObjectRoot(font, transfer); }, options);
    else
        InMemoryTransfer::ReadCheckedOf(
            tree, bytes, [&](auto& transfer) { TransferObjectRoot(font, transfer); }, options);
    font.OnCreatedOrLoaded(1);

    TextRendering::FontCore& core = font.GetCore();
    for (const int32_t code : {0, 32, int32_t('A'), int32_t('a'), 0xE9, 0xFFFF, -1})
    {
        Rectf uv, vert;
        bool flipped = false;
        uint32_t errors = 0;
        core.GetCharacterInfo(code, 0, 0, 1.0f, uv, vert, flipped, &errors);
        core.GetCharacterAdvance(code, font.GetFontSize(), 0, 1.0f);
        core.HasCharacter(code, 0, 0);
        float kerning = 0.0f;
        core.GetKerning(static_cast<uint16_t>(code), 'A', kerning);
    }

    const std::u16string text = u"Ab\tc <b>d</b>\ne";
    TextRendering::TextMeshGenerator::Settings settings;
    settings.richText = true;
    settings.widthLimit = 40.0f;
    settings.heightLimit = 1.0e6f;
    dynamic_array<Managed::VorunEngine::UIVertex> output(kMemTempAlloc);
    output.resize_initialized(4 * text.size() + 4, Managed::VorunEngine::UIVertex{});
    TextRendering::TextMeshGenerator generator(text.data(), text.size(), core, settings, output, kMemTempAlloc);
    generator.Prepare();
    generator.Layout();
    const int32_t written = generator.GetVerticesWritten();
    FUZZ_CHECK(written >= 0 && written <= 4 * (generator.GetMaximumCharacters() + 1));
    for (int32_t material = 0; material < kMaxTextMaterials; ++material)
        for (const uint16_t index : generator.GetIndices(material))
            FUZZ_CHECK(index < written);
    DestroySingleObject(&font);
    return 0;
}

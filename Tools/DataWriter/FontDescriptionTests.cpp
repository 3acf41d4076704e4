/*
 * Checks the font builder from JSON text to a deserialized Font, and the exact error texts of
 * rejected descriptions. Build parses the text and supplies a loader that reads from disk; the
 * test then reads the produced bytes into a second Font and looks at its core. The fontconfig
 * environment has to be set up first, since the font's path is looked up through it.
 */
#include "Tools/DataWriter/FontDescription.h"

#include "Classes/Fonts/SystemFonts.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Platform/CoreText/FontconfigTestEnvironment.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the environment and deletes it.
testing::Environment* const g_FontconfigEnvironment = testing::AddGlobalTestEnvironment(new FontconfigTestEnvironment);

bool Build(const char* json, std::vector<uint8_t>& bytes, std::string& error)
{
    rapidjson::Document description;
    description.Parse(json);
    const PayloadFileLoader loader = [](const std::string& path, std::vector<uint8_t>& out, std::string& loadError)
    {
        // The name "sans.ttf" is mapped to the installed DejaVu Sans; other names are opened as
        // given, which lets the failure cases name a missing file or one that is not a font.
        std::ifstream file(path == "sans.ttf" ? VorunFindFont("DejaVu Sans", false, 0).path.c_str() : path.c_str(),
                           std::ios::binary);
        if (!file)
        {
            loadError = "no file " + path;
            return false;
        }
        out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return true;
    };
    return BuildDescribedFont(description, loader, bytes, error);
}

// The test font comes from the fonts-dejavu-core package, found through fontconfig.
TEST(FontDescription, AFontFileBecomesADynamicFontNamedByItsFamily)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Build(R"({"file": "sans.ttf"})", bytes, error)) << error;
    Object* object = Object::Produce(nullptr, TextRendering::Font::GetClassType(), kInstanceIDNone, kMemBaseObject,
                                     kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    auto& font = *static_cast<TextRendering::Font*>(object);
    // Reading the bytes back into a fresh object checks that they form a complete Font stream, not
    // just that the builder returned true.
    InMemoryTransfer::ReadStreamOf(InMemoryTransfer::Bytes(bytes.begin(), bytes.end()), ObjectRoot{font});
    const TextRendering::FontCore& core = font.GetCore();
    EXPECT_TRUE(core.IsDynamic());
    ASSERT_EQ(core.m_FontNames.size(), 1u);
    EXPECT_STREQ(core.m_FontNames[0].c_str(), "DejaVu Sans");
    EXPECT_GT(core.m_FontData.size(), 100000u);
    DestroySingleObject(object);

    struct Case
    {
        const char* json;
        const char* error;
    };
    // In order: the loader's own message behind the "file: " prefix, a readable file that has no
    // family name, a wrong key, and a correct key with an extra one beside it.
    const Case failures[] = {
        {R"({"file": "missing.ttf"})", "file: no file missing.ttf"},
        {R"({"file": "/etc/passwd"})", "file: not a font file FreeType reads"},
        {R"({"path": "sans.ttf"})", "expected {\"file\": \"PATH\"}"},
        {R"({"file": "sans.ttf", "size": 3})", "expected {\"file\": \"PATH\"}"},
    };
    for (const Case& c : failures)
    {
        EXPECT_FALSE(Build(c.json, bytes, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}
} // namespace

/*
 * Builds data folders from JSON descriptions and checks the textures that come out of them. The
 * fixture keeps small PNG and JPEG files in a map that stands in for the disk when images are
 * loaded. Two tests write the built files to a temporary folder, load the textures back through
 * the persistent manager and compare their pixels with the source pattern; they create that global
 * manager themselves and destroy it after the loaded objects. The last test only builds, and
 * compares the exact error text of refused descriptions.
 */
#include "Tools/DataWriter/TextureDescription.h"

#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Divisible by 4 but no power of two: level 0 is exactly 3x3 blocks of 4x4 pixels, while the chain
// 12, 6, 3, 1 passes through an odd size.
constexpr int32_t kSize = 12;

// The source pattern as the engine stores it: RGBA, bottom row first.
std::vector<uint8_t> StoredPattern(const std::vector<uint8_t>& rgba, int32_t width, int32_t height)
{
    // Copies whole rows in reverse order: with a height of 12, stored row 0 is source row 11.
    std::vector<uint8_t> flipped(rgba.size());
    for (int32_t y = 0; y < height; ++y)
        std::copy(rgba.begin() + (height - 1 - y) * width * 4, rgba.begin() + (height - y) * width * 4,
                  flipped.begin() + y * width * 4);
    return flipped;
}

// Each test gets a fresh set of image files, made in the constructor and looked up by the names
// the descriptions use.
class TextureDescriptionTest : public testing::Test
{
  protected:
    TextureDescriptionTest() : m_Pattern(MakeTestPattern(kSize, kSize, 4))
    {
        m_Files["pattern.png"] = WriteTestPng(kSize, kSize, m_Pattern, PNG_COLOR_TYPE_RGBA);
        for (int face = 0; face < 6; ++face)
        {
            // Every byte of a face is 40 times its number, so face 3 is all 120 and a swapped face
            // shows in a single byte. The highest value, 200, still fits a byte.
            const std::vector<uint8_t> flat(16 * 16 * 4, uint8_t(40 * face));
            m_Files["face" + std::to_string(face) + ".png"] = WriteTestPng(16, 16, flat, PNG_COLOR_TYPE_RGBA);
        }
        m_Files["photo.jpg"] = WriteTestJpeg(8, 8, std::vector<uint8_t>(8 * 8 * 3, 200), 95);
        // 4x4 pixels of 4 bytes, each byte 9, alpha included, so the expected value is the same at
        // any offset and in any channel order.
        m_Files["small.png"] = WriteTestPng(4, 4, std::vector<uint8_t>(64, 9), PNG_COLOR_TYPE_RGBA);
        // Long enough and with the right first four bytes to be taken for a PNG, so it gets as far
        // as the decoder and fails there.
        m_Files["garbage.png"] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    }

    // Parses and builds in memory, without writing to disk. The loader answers from m_Files, and
    // its "no file" message is the one the texture code puts behind the key.
    bool Build(const std::string& text, std::vector<DataFolderFile>& files, std::string& error)
    {
        DescriptionDocument document;
        if (!document.Parse(text.c_str(), "textures.json", error))
            return false;
        DataFolderOptions options;
        options.loadFile = [this](const std::string& path, std::vector<uint8_t>& bytes, std::string& message)
        {
            const auto found = m_Files.find(path);
            if (found == m_Files.end())
            {
                message = "no file " + path;
                return false;
            }
            bytes = found->second;
            return true;
        };
        return BuildDataFolder(document.Root(), options, files, error);
    }

    std::vector<uint8_t> m_Pattern;
    std::map<std::string, std::vector<uint8_t>> m_Files;
};

// One texture or more of each class, with the default format beside RGB24, ASTC and ARGB32. The
// ids are the ones the test below reads back.
const char* kTextures = R"({"globalAssets": [
    {"class": "Texture2D", "id": 2, "fields": {"m_Name": "Pattern"},
     "texture": {"image": "pattern.png", "mips": true, "wrap": [1, 0, 0], "filterMode": 2, "aniso": 4}},
    {"class": "Texture2D", "id": 3, "texture": {"image": "photo.jpg", "format": "RGB24", "readable": false}},
    {"class": "Texture2D", "id": 4, "texture": {"image": "pattern.png", "format": "ASTC_RGBA_4x4"}},
    {"class": "Cubemap", "id": 5, "cubemap": {"faces": ["face0.png", "face1.png", "face2.png", "face3.png",
                                                      "face4.png", "face5.png"], "mips": true}},
    {"class": "Texture2DArray", "id": 6, "textureArray": {"slices": ["pattern.png", "pattern.png"], "mips": true}},
    {"class": "Texture3D", "id": 7, "volume": {"slices": ["small.png", "small.png", "small.png", "small.png"],
                                               "format": "ARGB32"}}
]})";

TEST_F(TextureDescriptionTest, WrittenTexturesLoadThroughThePersistentManager)
{
    std::vector<DataFolderFile> files;
    std::string error;
    ASSERT_TRUE(Build(kTextures, files, error)) << error;
    ScopedTemporaryDirectory folder;
    std::string assets;
    // All files are written, but only the path of the global assets file is kept, as the objects
    // are read from that one.
    for (const DataFolderFile& file : files)
    {
        ASSERT_TRUE(SerializedFileWriter::WriteFile(folder / file.name, file.bytes));
        if (file.name == kGlobalAssetsFileName)
            assets = folder / file.name;
    }
    CreatePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    // Turns a path and a local id into an instance id and loads the object behind it.
    auto read = [&](int64_t id) { return manager.ReadObject(manager.InstanceIDForPathAndLocalID(assets.c_str(), id)); };
    auto* pattern = dynamic_cast<Texture2D*>(read(2));
    auto* photo = dynamic_cast<Texture2D*>(read(3));
    auto* astc = dynamic_cast<Texture2D*>(read(4));
    auto* cubemap = dynamic_cast<Cubemap*>(read(5));
    auto* array = dynamic_cast<Texture2DArray*>(read(6));
    auto* volume = dynamic_cast<Texture3D*>(read(7));
    // dynamic_cast gives null for a missing object and for one of another class, so this checks
    // both before the pointers are used.
    ASSERT_TRUE(pattern && photo && astc && cubemap && array && volume);

    EXPECT_STREQ(pattern->GetName(), "Pattern");
    EXPECT_EQ(pattern->GetTextureFormat(), kTexFormatRGBA32);
    // The levels are 12, 6, 3 and 1.
    EXPECT_EQ(pattern->GetMipCount(), 4);
    EXPECT_EQ(pattern->GetSettings().m_WrapU, 1);
    EXPECT_EQ(pattern->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(pattern->GetSettings().m_Aniso, 4);
    const std::vector<uint8_t> stored = StoredPattern(m_Pattern, kSize, kSize);
    std::vector<ColorRGBA32> pixels(kSize * kSize);
    ASSERT_TRUE(pattern->GetPixels32(0, pixels.data(), kSize * kSize));
    // RGBA32 is stored without loss, so all 12 * 12 * 4 = 576 bytes must match, in bottom-up row
    // order.
    EXPECT_EQ(std::memcmp(pixels.data(), stored.data(), stored.size()), 0);

    EXPECT_EQ(photo->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_FALSE(photo->IsReadable());

    // ASTC 4x4 keeps the smooth pattern within a few steps per channel.
    EXPECT_EQ(astc->GetTextureFormat(), kTexFormatASTC_RGBA_4x4);
    ASSERT_TRUE(astc->GetPixels32(0, pixels.data(), kSize * kSize));
    int worst = 0;
    // The encoding is lossy, so the largest difference over all four channels is measured instead
    // of equality.
    for (size_t i = 0; i < stored.size(); ++i)
        worst = std::max(worst, std::abs(int(reinterpret_cast<const uint8_t*>(pixels.data())[i]) - int(stored[i])));
    EXPECT_LE(worst, 12);

    ASSERT_NE(cubemap->GetTextureData(), nullptr);
    EXPECT_EQ(cubemap->GetTextureData()->imageCount, 6);
    // The levels are 16, 8, 4, 2 and 1.
    EXPECT_EQ(cubemap->GetMipCount(), 5);
    EXPECT_EQ(cubemap->GetTextureData()->GetImageData(3)[0], 120);

    EXPECT_EQ(array->GetImageCount(), 2);
    EXPECT_EQ(array->GetMipCount(), 4);
    // The second slice starts one full chain after the first, and its level 0 is the same pattern
    // again.
    EXPECT_EQ(std::memcmp(array->GetData() + array->GetSliceSize(), stored.data(), stored.size()), 0);

    EXPECT_EQ(volume->GetDepth(), 4);
    EXPECT_EQ(volume->GetTextureFormat(), kTexFormatARGB32);
    // Byte 1 is red in ARGB order, and small.png holds 9 in each channel.
    EXPECT_EQ(volume->GetData()[1], 9);

    // The persistent mark is taken off before each object is destroyed, and the manager goes only
    // after all of them.
    for (Object* object : std::initializer_list<Object*>{pattern, photo, astc, cubemap, array, volume})
    {
        object->CleanupOnMainThread();
        Object::SetIsPersistent(object, false);
        DestroySingleObject(object);
    }
    DestroyPersistentManager();
}

// Streamed pixels go into the resource file beside the assets file, at the offset and size the
// texture names; a crunched texture holds one Crunch container of ETC1 blocks. Loaded from the data
// folder as the player does, readable textures hold their pixels from that file; the others leave
// them there for the upload.
TEST_F(TextureDescriptionTest, StreamedAndCrunchedTexturesAreWrittenBesideTheirFile)
{
    // Streamed textures appear both readable and not: ids 2 and 4 switch reading off, ids 5 and 6
    // keep the default. Id 3 is crunched and stays in the assets file.
    const char* description = R"({"globalAssets": [
        {"class": "Texture2D", "id": 2, "texture": {"image": "pattern.png", "stream": true, "readable": false}},
        {"class": "Texture2D", "id": 3, "texture": {"image": "pattern.png", "format": "ETC_RGB4Crunched"}},
        {"class": "Cubemap", "id": 4, "cubemap": {"faces": ["face0.png", "face1.png", "face2.png", "face3.png",
                                                          "face4.png", "face5.png"], "stream": true,
                                                "readable": false}},
        {"class": "Texture2DArray", "id": 5, "textureArray": {"slices": ["small.png", "small.png"], "stream": true}},
        {"class": "Texture2D", "id": 6, "texture": {"image": "pattern.png", "stream": true}}
    ]})";
    std::vector<DataFolderFile> files;
    std::string error;
    ASSERT_TRUE(Build(description, files, error)) << error;
    ScopedTemporaryDirectory folder;
    std::string assets;
    std::vector<uint8_t> resource;
    for (const DataFolderFile& file : files)
    {
        ASSERT_TRUE(SerializedFileWriter::WriteFile(folder / file.name, file.bytes));
        if (file.name == kGlobalAssetsFileName)
            assets = folder / file.name;
        if (file.name == std::string(kGlobalAssetsFileName).append(".resS"))
            resource = file.bytes;
    }
    ASSERT_FALSE(resource.empty());
    // The stream path in a texture is a bare file name, so loading the pixels needs the written
    // folder as the current directory. The previous one is kept to be restored at the end.
    const EngineString previousFolder = FileSystem::SetCurrentDirectory(folder.Path().c_str());
    CreatePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    auto read = [&](int64_t id) { return manager.ReadObject(manager.InstanceIDForPathAndLocalID(assets.c_str(), id)); };
    auto* streamed = dynamic_cast<Texture2D*>(read(2));
    auto* crunched = dynamic_cast<Texture2D*>(read(3));
    auto* cubemap = dynamic_cast<Cubemap*>(read(4));
    auto* array = dynamic_cast<Texture2DArray*>(read(5));
    auto* readable = dynamic_cast<Texture2D*>(read(6));
    ASSERT_TRUE(streamed && crunched && cubemap && array && readable);

    const std::vector<uint8_t> stored = StoredPattern(m_Pattern, kSize, kSize);
    // A texture that is not readable loads without pixel data but still knows its size.
    EXPECT_EQ(streamed->GetTextureData(), nullptr);
    EXPECT_EQ(streamed->GetDataWidth(), kSize);
    const StreamingInfo& stream = streamed->GetStreamData();
    EXPECT_STREQ(stream.path.c_str(), "globalgamemanagers.assets.resS");
    ASSERT_EQ(stream.size, stored.size());
    // Keeps the comparison below inside the resource bytes if the offset or size is wrong.
    ASSERT_LE(stream.offset + stream.size, resource.size());
    EXPECT_EQ(std::memcmp(resource.data() + stream.offset, stored.data(), stored.size()), 0);

    // Six faces of 16x16 RGBA32 without mips: 6 * 1024 = 6144 bytes.
    EXPECT_EQ(cubemap->GetStreamData().size, 6u * 16 * 16 * 4);
    EXPECT_EQ(cubemap->GetStreamData().offset % 16, 0u);
    // Face 3 starts 3 * 1024 = 3072 bytes into the cubemap's range and is filled with 40 * 3.
    EXPECT_EQ(resource[cubemap->GetStreamData().offset + 3 * 16 * 16 * 4], 120);

    std::vector<ColorRGBA32> pixels(kSize * kSize);
    // Once a readable texture has its pixels in memory, it no longer names the resource file.
    EXPECT_TRUE(readable->GetStreamData().path.empty());
    ASSERT_TRUE(readable->GetPixels32(0, pixels.data(), kSize * kSize));
    EXPECT_EQ(std::memcmp(pixels.data(), stored.data(), stored.size()), 0);
    EXPECT_TRUE(array->GetStreamData().path.empty());
    ASSERT_NE(array->GetData(), nullptr);
    // Two slices of 4x4 pixels with 4 bytes each make 128 bytes, and the count below requires all
    // of them to be 9.
    ASSERT_EQ(array->GetDataSize(), 2 * 4 * 4 * 4);
    EXPECT_EQ(std::count(array->GetData(), array->GetData() + array->GetDataSize(), 9), 2 * 4 * 4 * 4);

    EXPECT_EQ(crunched->GetTextureFormat(), kTexFormatETC_RGB4Crunched);
    ASSERT_TRUE(crunched->GetPixels32(0, pixels.data(), kSize * kSize));
    int worst = 0;
    // ETC1 stores no alpha, so each fourth byte is left out. The bound is wider than for ASTC, as
    // both the blocks and the crunching lose detail.
    for (size_t i = 0; i < stored.size(); ++i)
        if (i % 4 != 3)
            worst = std::max(worst, std::abs(int(reinterpret_cast<const uint8_t*>(pixels.data())[i]) - int(stored[i])));
    EXPECT_LE(worst, 48);

    for (Object* object : std::initializer_list<Object*>{streamed, crunched, cubemap, array, readable})
    {
        object->CleanupOnMainThread();
        Object::SetIsPersistent(object, false);
        DestroySingleObject(object);
    }
    DestroyPersistentManager();
    // The current directory belongs to the whole process, so it is put back for whatever runs
    // next.
    FileSystem::SetCurrentDirectory(previousFolder.c_str());

    // Outside a data folder there is no resource file to stream into.
    DescriptionDocument document;
    // The inner texture object is passed directly, without a folder around it, so the expected
    // error starts at ".stream" with no "globalAssets[0].texture" in front.
    ASSERT_TRUE(document.Parse(R"({"image": "pattern.png", "stream": true})", "texture.json", error));
    std::vector<uint8_t> bytes;
    const PayloadFileLoader loader = [this](const std::string& path, std::vector<uint8_t>& out, std::string&)
    {
        out = m_Files[path];
        return true;
    };
    // The stream argument is left at its null default; the image itself loads and decodes, so only
    // the streaming step refuses.
    EXPECT_FALSE(BuildDescribedTexture("Texture2D", document.Root(), loader, bytes, error));
    EXPECT_EQ(error, ".stream: only a data folder has a resource file to stream from");
}

TEST_F(TextureDescriptionTest, BadDescriptionsNameTheirKey)
{
    // Each case holds one object and the complete message expected for it. The texture code
    // supplies the part from the last key on, such as ".image: ..." or ".slices[1]: ...", and the
    // folder builder the path before it.
    const struct
    {
        std::string object;
        std::string error;
    } cases[] = {
        {R"({"class": "Texture2D", "id": 2, "texture": {}})",
         "globalAssets[0].texture.image: expected at least one image"},
        {R"({"class": "Texture2D", "id": 2, "texture": {"image": "missing.png"}})",
         "globalAssets[0].texture.image: no file missing.png"},
        {R"({"class": "Texture2D", "id": 2, "texture": {"image": "garbage.png"}})",
         "globalAssets[0].texture.image: garbage.png can not be decoded"},
        {R"({"class": "Texture2D", "id": 2, "texture": {"image": "pattern.png", "format": "DXT9"}})",
         "globalAssets[0].texture.format: unknown format name"},
        {R"({"class": "Texture2D", "id": 2, "texture": {"image": "pattern.png", "wrap": 7}})",
         "globalAssets[0].texture.wrap: expected wrap modes from 0 to 3"},
        {R"({"class": "Texture2D", "id": 2, "texture": {"image": "pattern.png", "shiny": true}})",
         "globalAssets[0].texture.shiny: unknown key"},
        {R"({"class": "Cubemap", "id": 2, "cubemap": {"faces": ["face0.png"]}})",
         "globalAssets[0].cubemap.faces: expected 6 images"},
        {R"({"class": "Texture2DArray", "id": 2, "textureArray": {"slices": ["pattern.png", "small.png"]}})",
         "globalAssets[0].textureArray.slices[1]: small.png differs in size from the first image"},
        {R"({"class": "Texture3D", "id": 2, "volume": {"slices": ["small.png"], "format": "ASTC_RGB_4x4"}})",
         "globalAssets[0].volume.format: expected Alpha8, RGB24, RGBA32 or ARGB32"},
        {R"({"class": "Cubemap", "id": 2, "cubemap": {"faces": ["face0.png", "face1.png", "face2.png", "face3.png",
             "face4.png", "face5.png"], "format": "ETC_RGB4Crunched"}})",
         "globalAssets[0].cubemap.format: expected Alpha8, RGB24, RGBA32, ARGB32 or an ASTC format"},
        {R"({"class": "Texture2D", "id": 2, "texture": {"image": "pattern.png", "stream": 1}})",
         "globalAssets[0].texture.stream: expected true or false"},
    };
    // The object becomes the only element of globalAssets, which is why each message starts with
    // index 0. EXPECT lets the remaining cases run after a mismatch, and the object is printed if
    // it builds against expectation.
    for (const auto& c : cases)
    {
        std::vector<DataFolderFile> files;
        std::string error;
        EXPECT_FALSE(Build(R"({"globalAssets": [)" + c.object + "]}", files, error)) << c.object;
        EXPECT_EQ(error, c.error);
    }
}
} // namespace

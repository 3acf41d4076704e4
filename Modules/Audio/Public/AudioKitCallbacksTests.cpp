/*
 * Checks the engine's callbacks by calling them directly, as the audio kit would, without starting
 * a kit system. Memory types go through the label mapping and one block through allocate, grow and
 * free. A temporary ten-byte file is opened, read, moved in and closed through one handle, and the
 * output plugin's description is queried through its function pointers.
 */
#include "Modules/Audio/Public/AudioKitCallbacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
TEST(AudioKitCallbacksTests, MemoryTypesMapToTheKitLabels)
{
    struct Case
    {
        FMOD_MEMORY_TYPE type;
        // Only the low 16 bits count, so 0x10004 maps like 4 to label 33. Both 0 and the
        // combination 3 (1 | 2) get label 31, the one type 16 has.
        int label;
    } cases[] = {{1, 32}, {2, 32}, {4, 33}, {8, 34}, {16, 31}, {0, 31}, {0x10004, 33}, {3, 31}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(AudioKitMemoryLabel(c.type).identifier), c.label) << c.type;
    void* block = AudioKitAlloc(100, 4, "");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // The grown block may have moved, so the 16-byte alignment is checked again on the new
    // pointer.
    block = AudioKitRealloc(block, 1000, 4, "");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    AudioKitFree(block, 4, "");
}

// The file callbacks answer the kit's results: found or not, end of file on a short read, and
// the null handle's results.
TEST(AudioKitCallbacksTests, FileCallbacksAnswerTheKitsResults)
{
    std::string path = std::string(::testing::TempDir()) + "/audio-kit-file-" + std::to_string(getpid()) + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    std::fclose(f);

    unsigned int size = 0;
    void* handle = nullptr;
    EXPECT_EQ(AudioKitFileOpen((path + ".missing").c_str(), 0, &size, &handle, nullptr), FMOD_ERR_FILE_NOTFOUND);
    ASSERT_EQ(AudioKitFileOpen(path.c_str(), 0, &size, &handle, nullptr), FMOD_OK);
    EXPECT_EQ(size, 10u);
    char buffer[16] = {};
    unsigned int read = 0;
    EXPECT_EQ(AudioKitFileRead(handle, buffer, 4, &read, nullptr), FMOD_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(AudioKitFileSeek(handle, 8, nullptr), FMOD_OK);
    // Two of the ten bytes remain after position 8, so asking for 4 ends the file, yet the count
    // and the bytes "89" are still delivered.
    EXPECT_EQ(AudioKitFileRead(handle, buffer, 4, &read, nullptr), FMOD_ERR_FILE_EOF);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(AudioKitFileClose(handle, nullptr), FMOD_OK);
    EXPECT_EQ(AudioKitFileClose(nullptr, nullptr), FMOD_ERR_FILE_BAD);
    EXPECT_EQ(AudioKitFileRead(nullptr, buffer, 1, &read, nullptr), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(AudioKitFileSeek(nullptr, 0, nullptr), FMOD_ERR_INVALID_HANDLE);
    std::remove(path.c_str());
}

TEST(AudioKitCallbacksTests, RendererReportsOneDriverAndFloatOutput)
{
    const FMOD_OUTPUT_DESCRIPTION& renderer = GetAudioRendererDescription();
    EXPECT_STREQ(renderer.name, "VorunAudioRenderer");
    EXPECT_EQ(renderer.version, 0x10000u);
    int drivers = 0;
    // The state argument is null here and below, so these callbacks must answer without touching
    // it.
    ASSERT_EQ(renderer.getnumdrivers(nullptr, &drivers), FMOD_OK);
    EXPECT_EQ(drivers, 1);
    char name[64];
    ASSERT_EQ(renderer.getdrivername(nullptr, 0, name, sizeof(name)), FMOD_OK);
    EXPECT_STREQ(name, "VorunAudioRenderer");
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    ASSERT_EQ(renderer.init(nullptr, 0, 48000, 2, &format, nullptr), FMOD_OK);
    EXPECT_EQ(format, FMOD_SOUND_FORMAT_PCMFLOAT);
}
} // namespace

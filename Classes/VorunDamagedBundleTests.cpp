// Damaged data files: one file of the data writer's sample bundle replaced by 30 KB of garbage,
// cut to half its size, cut in its object data with a header that agrees, emptied, or given a
// format version newer than the player reads. Each case
// boots the damaged bundle through the application controller in a child process (a death test),
// as the player runs it, and checks the log line that names the file and what is wrong with it,
// what start-up makes of it, and the player's exit status: 0 where the run goes on without the
// file's objects, 1 where start-up or the first scene fails. With VORUN_FUZZ_SEED_DIRECTORY set,
// the damaged files of 1 byte to 16 KiB are also written there as seeds of the serialized-file fuzz
// target.
#include "Classes/BundleBootTestSupport.h"
#include "Runtime/Serialize/Transfer/SerializedFileFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace VorunDamagedBundleTests
{
enum class Damage
{
    Garbage,
    Truncated,
    // Half of the object data cut off, the header's file size made to agree: the metadata then
    // lists objects past the end.
    ObjectDataCut,
    Empty,
    NewerVersion,
};

struct DamageKind
{
    Damage damage;
    const char* name;
    // What the log says of the file after "The serialized file '<path>' ".
    const char* problem;
    // The open error text of a level file so damaged.
    const char* levelFileText;
};

const DamageKind kDamageKinds[] = {
    {Damage::Garbage, "Garbage", "has format version [0-9]+; this player reads versions 2 to 17\\.",
     "Failed to load 'level0' because its serialized file version is higher than what this version of Vorun "
     "supports\\."},
    {Damage::Truncated, "Truncated", "is truncated: its header gives [0-9]+ bytes, the file holds [0-9]+\\.",
     "Unknown error occurred while loading 'level0'\\."},
    {Damage::ObjectDataCut, "ObjectDataCut",
     "has metadata this player cannot read \\(format version 17, [0-9]+ bytes\\)\\.",
     "Unknown error occurred while loading 'level0'\\."},
    {Damage::Empty, "Empty", "is empty\\.", "Unknown error occurred while loading 'level0'\\."},
    {Damage::NewerVersion, "NewerVersion", "has format version 99; this player reads versions 2 to 17\\.",
     "Failed to load 'level0' because its serialized file version is higher than what this version of Vorun "
     "supports\\."},
};

struct DamagedFile
{
    const char* name;
    // The test's name for it.
    const char* key;
    // The data writer's sample options that make a bundle holding the file.
    const char* sampleOptions;
    int exitStatus;
    // What follows the problem in the log, up to the process end or, where the run goes on, up to
    // the first scene; "@LEVEL@" stands for the level file's open error text.
    const char* outcome;
    // The run's frames, enough for the first scene to load.
    int64_t frameLimit = 3;
};

// Where the run goes on: the first scene, up to the end of the run.
constexpr const char* kSceneRunsOn = "vorun-player: first scene [^\n]*, [0-9]+ game objects\n.*"
                                     "-> applicationWillTerminate\\(\\)\nvorun-player: 3 frames run, 2 presented";

const DamagedFile kDamagedFiles[] = {
    {"globalgamemanagers", "GlobalGameManagers", "", 1,
     "PlayerInitEngineNoGraphics settings: Failed to load PlayerSettings \\(internal index #0\\)\\..*"
     "   engine intialization failed\n$"},
    {"globalgamemanagers.assets", "GlobalGameManagersAssets", "", 1,
     "PlayerInitEngineGraphics: PreloadData is missing\\. It should always be there\\.\n"
     "   gfx intialization failed\n$"},
    {"level0", "Level0", "", 1,
     "@LEVEL@.*vorun-player: first scene [^\n]* could not be loaded, quitting player!\n"
     "-> applicationWillTerminate\\(\\)\n$"},
    // Behind the splash screen the load ends in a frame, once the logos have shown.
    {"level0", "Level0BehindTheSplash", "--splash", 1,
     "@LEVEL@.*vorun-player: first scene [^\n]* could not be loaded, quitting player!\n.*"
     "-> applicationWillTerminate\\(\\)\nvorun-player: [0-9]+ frames run, [0-9]+ presented\n$",
     200},
    {"sharedassets0.assets", "SharedAssets0", "", 0, ""},
    // The deferred sample's bundle holds built-in volume meshes in the resource file.
    {"vorun default resources", "DefaultResources", "--deferred", 0,
     "The resource [^\n]* could not be loaded from the resource file!.*"},
};

struct Case
{
    const DamagedFile* file;
    const DamageKind* kind;
};

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const DamagedFile& file : kDamagedFiles)
        for (const DamageKind& kind : kDamageKinds)
            cases.push_back({&file, &kind});
    return cases;
}

std::string CaseName(const Case& c) { return std::string(c.file->key) + c.kind->name; }

void PrintTo(const Case& c, std::ostream* out) { *out << CaseName(c); }

std::string ExpectedLog(const Case& c)
{
    std::string outcome = c.file->outcome;
    if (const size_t at = outcome.find("@LEVEL@"); at != std::string::npos)
        outcome.replace(at, 7, c.kind->levelFileText);
    if (c.file->exitStatus == 0)
        outcome += kSceneRunsOn;
    return std::string("The serialized file '[^']*/Data/") + c.file->name + "' " + c.kind->problem + "\n.*" + outcome;
}

// The header's integers are big-endian.
uint32_t ReadBigEndian(const std::vector<char>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

void WriteBigEndian(std::vector<char>& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

std::vector<char> Damaged(std::vector<char> bytes, Damage damage)
{
    switch (damage)
    {
    case Damage::Garbage:
    {
        std::mt19937 random(20181);
        bytes.resize(30 * 1024);
        for (char& byte : bytes)
            byte = static_cast<char>(random() & 0xFF);
        break;
    }
    case Damage::Truncated: bytes.resize(bytes.size() / 2); break;
    case Damage::ObjectDataCut:
        if (bytes.size() >= SerializedFileHeader::kSize)
        {
            const uint32_t dataOffset = ReadBigEndian(bytes, SerializedFileHeader::kDataOffsetOffset);
            bytes.resize(dataOffset + (bytes.size() - dataOffset) / 2);
            WriteBigEndian(bytes, SerializedFileHeader::kFileSizeOffset, static_cast<uint32_t>(bytes.size()));
        }
        break;
    case Damage::Empty: bytes.clear(); break;
    case Damage::NewerVersion:
        if (bytes.size() >= SerializedFileHeader::kSize)
            WriteBigEndian(bytes, SerializedFileHeader::kVersionOffset, 99);
        break;
    }
    return bytes;
}

void WriteFuzzSeedOf(const Case& c, const std::vector<char>& bytes)
{
    constexpr size_t kMaxSeedSize = 16 * 1024;
    const char* seeds = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (seeds == nullptr || bytes.empty() || bytes.size() > kMaxSeedSize)
        return;
    std::ofstream(std::string(seeds) + "/DamagedBundle" + CaseName(c), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// In the child: the sample bundle with the case's file damaged, run for three frames with the log
// on standard error; the process ends with the player's exit status.
[[noreturn]] void BootDamagedBundle(const Case& c)
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleSceneBundleOrExit(folder, c.file->sampleOptions);
    const std::string path = bundle + "/Data/" + c.file->name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        std::_Exit(2);
    const std::vector<char> bytes = Damaged(
        std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.kind->damage);
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    WriteFuzzSeedOf(c, bytes);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // No frame is written.
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, "", c.file->frameLimit);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(run.exitStatus);
}

// Sets an environment variable for the scope.
class ScopedEnvironmentVariable
{
  public:
    ScopedEnvironmentVariable(const char* name, const std::string& value) : m_Name(name)
    {
        if (const char* previous = std::getenv(name))
        {
            m_Previous = previous;
            m_HadValue = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_HadValue)
            setenv(m_Name, m_Previous.c_str(), 1);
        else
            unsetenv(m_Name);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  private:
    const char* m_Name;
    std::string m_Previous;
    bool m_HadValue = false;
};

class VorunDamagedBundle : public testing::TestWithParam<Case>
{
};

TEST_P(VorunDamagedBundle, NamesTheFileAndEndsWithThePlayersStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case& c = GetParam();
    // The child runs this body again and may end without cleaning up: its folders go inside this
    // one, which the parent removes.
    ScopedTemporaryDirectory folder;
    const ScopedEnvironmentVariable temporary("TMPDIR", folder.Path());
    EXPECT_EXIT(BootDamagedBundle(c), testing::ExitedWithCode(c.file->exitStatus), ExpectedLog(c));
}

INSTANTIATE_TEST_SUITE_P(EveryFileAndDamage, VorunDamagedBundle, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return CaseName(info.param); });
} // namespace VorunDamagedBundleTests

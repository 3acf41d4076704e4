// A project description from arbitrary bytes through the data writer's reader and field writer to
// the data folder's files in memory (no file is written, payload files are refused). Every input
// either gives the folder's files or an error and no files; a description that builds gives the
// same bytes when built again.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/PlayerSettings/GlobalSettingsClasses.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

bool RefusePayloadFile(const std::string& path, std::vector<uint8_t>&, std::string& error)
{
    error = path + ": no payload files while fuzzing";
    return false;
}

bool Build(const DescriptionDocument& description, std::vector<DataFolderFile>& files, std::string& error)
{
    DataFolderOptions options;
    options.loadFile = &RefusePayloadFile;
    return BuildDataFolder(description.Root(), options, files, error);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterGlobalSettingsClasses(registry);
            RegisterMeshClass(registry);
            RegisterMaterialClasses(registry);
            RegisterAnimationAssetClasses(registry);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DescriptionDocument description;
    std::string error;
    if (!description.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error))
    {
        FUZZ_CHECK(error.rfind("fuzz.json:", 0) == 0);
        return 0;
    }
    std::vector<DataFolderFile> files;
    if (!Build(description, files, error))
    {
        FUZZ_CHECK(!error.empty() && files.empty());
        return 0;
    }
    FUZZ_CHECK(files.size() >= 3 && files[0].name == kGlobalManagersFileName);
    std::vector<DataFolderFile> again;
    FUZZ_CHECK(Build(description, again, error) && again.size() == files.size());
    for (size_t i = 0; i < files.size(); ++i)
        FUZZ_CHECK(again[i].bytes == files[i].bytes);
    return 0;
}

// The readable blocks the data writer's dump prints for animation assets, from outside fields.
// Input: JSON {"class": NAME, "fields": {...}} as the dump reads an object of a file. The block of
// an AnimationClip, Avatar or AnimatorController is added when the fields have its form; a block
// that is added is handed to the writer, which builds it or refuses it with a message.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Tools/DataWriter/AnimationAssetDump.h"
#include "Tools/DataWriter/AnimationClipDescription.h"
#include "Tools/DataWriter/AnimatorControllerDescription.h"
#include "Tools/DataWriter/AvatarDescription.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

struct BlockKind
{
    const char* className;
    const char* key;
    bool (*build)(const rapidjson::Value&, std::vector<uint8_t>&, std::string&);
};
constexpr BlockKind kKinds[] = {{"AnimationClip", "clip", &BuildDescribedAnimationClip},
                                {"Avatar", "avatar", &BuildDescribedAvatar},
                                {"AnimatorController", "controller", &BuildDescribedAnimatorController}};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel([](TypeRegistry& registry) { RegisterAnimationAssetClasses(registry); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rapidjson::Document object;
    object.Parse(reinterpret_cast<const char*>(data), size);
    if (object.HasParseError() || !object.IsObject() || !object.HasMember("class") || !object["class"].IsString())
        return 0;
    for (const BlockKind& kind : kKinds)
    {
        if (std::strcmp(object["class"].GetString(), kind.className) != 0)
            continue;
        AddReadableAnimationBlock(kind.className, object, object.GetAllocator());
        if (!object.HasMember(kind.key))
            return 0;
        std::vector<uint8_t> bytes;
        std::string error;
        // A printed block may still be refused (a name the writer reads as two, a state that
        // leads nowhere); it must say why.
        if (!kind.build(object[kind.key], bytes, error))
            FUZZ_CHECK(!error.empty());
    }
    return 0;
}

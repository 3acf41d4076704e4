#include "Runtime/BaseClasses/BuildSettings.h"

#include "Runtime/BaseClasses/BuildSettingsLayout.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/VersionNumber.h"
#include "Runtime/Utilities/Word.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(BuildSettings, GlobalGameManager, "Core", BuildSettings::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(BuildSettings, GlobalGameManager, TransferBuildSettingsLayout)

namespace
{
void ExitWithError(const char* message, int32_t exitStatus)
{
    ErrorString(message);
    std::exit(exitStatus);
}

FatalErrorHook g_FatalErrorHook = &ExitWithError;

bool EqualsIgnoringCase(const EngineString& a, const char* b)
{
    return a.size() == std::strlen(b) && StrICmp(a.c_str(), b) == 0;
}
} // namespace

void SetFatalErrorHook(FatalErrorHook hook) { g_FatalErrorHook = hook != nullptr ? hook : &ExitWithError; }

void FatalError(const char* message, int32_t exitStatus) { g_FatalErrorHook(message, exitStatus); }

const RuntimeType* BuildSettingsTypeForClassID(int32_t classID)
{
    return classID == -1 ? nullptr : RuntimeType::GetDeserializationStubForPersistentTypeID(classID);
}

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

bool BuildSettings::CheckVersion()
{
    if (!VersionLess(ParseVersion(m_Version.c_str()), ParseVersion(kOldestCompatibleVersion)))
        return true;
    FatalError("Incompatible build settings.", 1);
    return false;
}

void BuildSettings::OnCreatedOrLoaded(int32_t)
{
    m_LevelNames.clear();
    for (size_t i = 0; i < scenes.size(); ++i)
        m_LevelNames.push_back(FormatString("level%d", static_cast<int>(i)));
}

EngineString BuildSettings::GetScenePathAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= scenes.size())
        return EngineString();
    return scenes[static_cast<size_t>(index)];
}

int32_t BuildSettings::GetSceneIndex(const char* name) const
{
    if (std::strchr(name, '/') == nullptr)
    {
        for (size_t i = 0; i < scenes.size(); ++i)
            if (EqualsIgnoringCase(PathWithoutExtension(PathLastComponent(scenes[i])), name))
                return static_cast<int32_t>(i);
        return -1;
    }
    for (size_t i = 0; i < scenes.size(); ++i)
        if (EqualsIgnoringCase(scenes[i], name))
            return static_cast<int32_t>(i);
    for (size_t i = 0; i < scenes.size(); ++i)
        if (EqualsIgnoringCase(ScenePathToShortName(scenes[i].c_str()), name))
            return static_cast<int32_t>(i);
    return -1;
}

BuildSettings* GetBuildSettings() { return static_cast<BuildSettings*>(GetManagerFromContext(kBuildSettings)); }

BuildSettings* GetBuildSettingsPtr() { return GetBuildSettings(); }

bool PathStartsWithFolder(const char* path, const char* prefix)
{
    size_t prefixLength = std::strlen(prefix);
    const bool prefixEndsWithSlash = prefixLength > 0 && prefix[prefixLength - 1] == '/';
    if (prefixEndsWithSlash)
        --prefixLength;
    size_t pathLength = std::strlen(path);
    if (pathLength > 0 && path[pathLength - 1] == '/')
        --pathLength;
    if (pathLength < prefixLength || StrNICmp(path, prefix, prefixLength) != 0)
        return false;
    return pathLength == prefixLength || path[prefixLength] == '/' || prefixEndsWithSlash;
}

EngineString ScenePathToShortName(const char* path)
{
    const EngineString withoutExtension = PathWithoutExtension(EngineString(path));
    if (PathStartsWithFolder(path, "Assets/"))
        return PathAfterFirstSeparator(withoutExtension);
    return withoutExtension;
}

EngineString ConvertSceneNameToPath(const char* name)
{
    EngineString path;
    if (!BeginsWithCaseInsensitive(name, "Assets/"))
        path = "Assets/";
    path.append(name);
    if (!EndsWithCaseInsensitive(path.c_str(), path.size(), ".vorun", 6))
        path.append(".vorun");
    return path;
}

/*
 * Writes a data folder from a JSON description, loads single objects out of it and destroys them
 * again. The caller's list of path and local id pairs ties the steps together: writing and loading
 * add to it, and the final cleanup takes from it the files to empty.
 */
#include "Tools/DataWriter/TestSupport/DataFolderTestWriter.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <filesystem>
#include <set>

bool WriteDescribedDataFolder(const std::string& description, const std::string& folder, LoadableObjectIds& loadable,
                              std::string& error)
{
    DescriptionDocument document;
    if (!document.Parse(description, "scene.json", error))
        return false;
    std::vector<DataFolderFile> files;
    if (!BuildDataFolder(document.Root(), DataFolderOptions(), files, error))
        return false;
    for (const DataFolderFile& file : files)
    {
        std::error_code made;
        // A file name may contain folders, so its parent is made first. With the error code passed
        // in, a failure does not throw and shows up as a failed write.
        std::filesystem::create_directories(std::filesystem::path(folder + "/" + file.name).parent_path(), made);
        if (!SerializedFileWriter::WriteFile(folder + "/" + file.name, file.bytes))
        {
            error = "cannot write " + file.name;
            return false;
        }
        // A file with a negative object count is written but gets no ids in the list.
        if (file.objectCount < 0)
            continue;
        // Ids are listed whether or not the file has such an object; DestroyLoadedObjects skips
        // those it finds no object for.
        for (int64_t localID = 1; localID <= kGlobalManagerCount; ++localID)
            loadable.emplace_back(file.name, localID);
    }
    return true;
}

Object* LoadWrittenObject(const std::string& path, int64_t localID, LoadableObjectIds& loadable)
{
    // Listed before the load, so the cleanup covers the file whatever the load returns.
    loadable.emplace_back(path, localID);
    return ResolvePPtr(GetPersistentManager()->InstanceIDForPathAndLocalID(path.c_str(), localID));
}

void DestroyLoadedObjects(const LoadableObjectIds& loadable)
{
    // The objects loaded as another's dependency go too: every live object of the files named.
    LoadableObjectIds all(loadable);
    std::set<std::string> paths;
    for (const auto& entry : loadable)
        paths.insert(entry.first);
    for (const std::string& path : paths)
    {
        dynamic_array<int64_t> ids(kMemTempAlloc);
        GetPersistentManager()->ListLocalIDsInFile(path.c_str(), ids);
        for (int64_t localID : ids)
            all.emplace_back(path, localID);
    }
    // An id may occur twice, once from the caller and once from the file's listing.
    for (const auto& [path, localID] : all)
    {
        Object* object = LookUpRegistered(GetPersistentManager()->InstanceIDForPathAndLocalID(path.c_str(), localID));
        if (object != nullptr && object->IsPersistent())
        {
            Object::SetIsPersistent(object, false);
            DestroySingleObject(object);
        }
    }
}

/*
 * Writes a set of files as a bundle folder that appears under its final name only once it is
 * complete. The target is checked first, then a temporary sibling folder is filled, the old bundle
 * is moved aside, and the new one is renamed into its place. The old bundle is deleted last, so
 * until then it can be moved back. Errors travel as text in one shared string, and the list of
 * written files is cleared on each failure.
 */
#include "Tools/DataWriter/DataBundleWriter.h"

#include "Platform/System/PlatformOutputPaths.h"
#include "Tools/DataWriter/ArchiveWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

// Visits the contents before their folder, since a folder can be removed only when empty, and
// removes symbolic links themselves without following them.
void RemoveTree(const std::string& path) { nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::string ErrnoText(const std::string& path) { return path + ": " + std::strerror(errno); }

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        error = ErrnoText(path);
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept because fclose may change errno before the message is made.
    const int writeErrno = errno;
    // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write
    // too.
    if (std::fclose(file) != 0 || !written)
    {
        errno = written ? errno : writeErrno;
        error = ErrnoText(path);
        return false;
    }
    return true;
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Uses lstat, so a dangling symbolic link counts as existing; MayReplace then refuses it, because
// IsDirectory follows the link.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// An empty folder, or one this writer made before.
bool MayReplace(const std::string& bundle)
{
    if (!IsDirectory(bundle))
        return false;
    if (DIR* folder = opendir(bundle.c_str()))
    {
        bool empty = true;
        while (const dirent* entry = readdir(folder))
            empty = empty && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0);
        closedir(folder);
        if (empty)
            return true;
    }
    // Either file marks an earlier bundle, the first for loose files and the second for an
    // archive. A folder that cannot be opened for listing is judged by these alone.
    return Exists(bundle + "/Data/" + kGlobalManagersFileName) || Exists(bundle + "/Data/" + kPlayerDataArchiveName);
}

// "out/game" gives "out", "game" gives "." and "/game" gives "/".
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without this, "out/game/" would have "out/game" as its parent, and the temporary folder would
// land inside the bundle. A lone "/" is kept.
std::string Trimmed(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool WriteInto(const std::string& folder, const std::vector<DataFolderFile>& files, bool archive,
               std::vector<WrittenDataFile>& written, std::string& error)
{
    const std::string data = folder + "/Data";
    if (mkdir(data.c_str(), 0755) != 0)
    {
        error = ErrnoText(data);
        return false;
    }
    std::vector<ArchiveWriterNode> nodes;
    int64_t archivedObjects = 0;
    for (const DataFolderFile& file : files)
    {
        // A count of 0 is still a serialized file; only -1 keeps a file out of the archive.
        if (archive && file.objectCount >= 0)
        {
            nodes.push_back({file.name, ByteVector(file.bytes.begin(), file.bytes.end()), 0});
            archivedObjects += file.objectCount;
            continue;
        }
        // GI data files lie in folders below the data folder.
        std::error_code made;
        // The error code goes unread because a folder that could not be made shows up as a failed
        // open in WriteBytes.
        std::filesystem::create_directories(std::filesystem::path(data + "/" + file.name).parent_path(), made);
        if (!WriteBytes(data + "/" + file.name, file.bytes, error))
            return false;
        written.push_back({"Data/" + file.name, file.bytes.size(), file.objectCount});
    }
    if (archive)
    {
        ArchiveWriterOptions options;
        options.blockCompression = 2;
        const ByteVector packed = WriteArchive(nodes, options);
        if (!WriteBytes(data + "/" + kPlayerDataArchiveName, std::vector<uint8_t>(packed.begin(), packed.end()), error))
            return false;
        // The archive is listed first although it is written last, and its object count is the sum
        // over the packed files.
        written.insert(written.begin(),
                       {std::string("Data/") + kPlayerDataArchiveName, packed.size(), archivedObjects});
    }
    return true;
}
} // namespace

bool WriteDataBundle(const std::string& bundlePath, const std::vector<DataFolderFile>& files, bool archive,
                     std::vector<WrittenDataFile>& written, std::string& error)
{
    written.clear();
    const std::string bundle = Trimmed(bundlePath);
    if (bundle.empty())
    {
        error = "the output folder is empty";
        return false;
    }
    const bool replacing = Exists(bundle);
    if (replacing && !MayReplace(bundle))
    {
        error = bundle + ": exists and is not a data bundle; not replaced";
        return false;
    }
    if (!Platform::MakeFolders(ParentOf(bundle), error))
        return false;
    // In the same parent as the bundle, because rename cannot move a folder to another file
    // system. mkdtemp replaces the X characters in place, which makes the name unique.
    std::string temporary = ParentOf(bundle) + "/.vorun-datawriter-XXXXXX";
    if (mkdtemp(temporary.data()) == nullptr)
    {
        error = ErrnoText(ParentOf(bundle));
        return false;
    }
    // mkdtemp makes the folder accessible to its owner only, so the mode is widened before it
    // becomes the bundle.
    if (chmod(temporary.c_str(), 0755) != 0 || !WriteInto(temporary, files, archive, written, error))
    {
        // WriteInto sets its own message, while a failed chmod leaves only errno, which has to be
        // read before RemoveTree changes it.
        if (error.empty())
            error = ErrnoText(temporary);
        RemoveTree(temporary);
        written.clear();
        return false;
    }
    // The old bundle goes aside first, so that it is back in place if the rename fails.
    const std::string previous = temporary + ".previous";
    if (Exists(bundle) && std::rename(bundle.c_str(), previous.c_str()) != 0)
    {
        error = ErrnoText(bundle);
        RemoveTree(temporary);
        written.clear();
        return false;
    }
    if (std::rename(temporary.c_str(), bundle.c_str()) != 0)
    {
        error = ErrnoText(bundle);
        if (Exists(previous))
            std::rename(previous.c_str(), bundle.c_str());
        RemoveTree(temporary);
        written.clear();
        return false;
    }
    RemoveTree(previous);
    return true;
}

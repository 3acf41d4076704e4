/*
 * Serves files read-only out of the app's asset catalog: a path under the prefix is cut down to an
 * asset name, which NSDataAsset opens. Open() hangs a record with the asset, its length and the
 * read position on the entry; reads and seeks work on that record and fail without it, and Close()
 * frees it. Size and existence can also be asked of an entry that is not open, at the cost of a
 * lookup. Operations that would change a file are refused, some of them also setting
 * kFileErrorNotSupported on an entry.
 */
#include "Classes/AssetCatalogFileSystemHandler.h"

#include "Platform/UIKit/NSDataAsset.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Per open entry, in the entry's handler slot; freed on close.
struct AssetCatalogOpenFile
{
    std::unique_ptr<NSDataAsset> asset;
    uint64_t length = 0;
    uint64_t position = 0;
};

AssetCatalogOpenFile* OpenFileOf(const FileSystemEntry& entry)
{
    return static_cast<AssetCatalogOpenFile*>(entry.HandlerData());
}
} // namespace

std::unique_ptr<NSDataAsset> AssetCatalogLookup(const char* path, const char* prefix)
{
    // The data-asset class exists from iOS 9 on.
    if (CompareVersionNumbers(UIDevice::CurrentDevice().systemVersion, "9.0") < 0)
    {
        PrintToConsole("Asset catalog file system is since iOS9 (path: \"%s\")", path);
        return nullptr;
    }
    return NSDataAsset::Open(AssetCatalogAssetName(path, prefix));
}

// Drops the characters that path and prefix share from the start, then any slashes: "cat:/a/b"
// with the prefix "cat:" gives "a/b". A path that departs from the prefix early loses only the
// shared part, so "cab" gives "b". The result points into path and is valid only as long as path
// is.
const char* AssetCatalogAssetName(const char* path, const char* prefix)
{
    while (*path != '\0' && *prefix != '\0' && *path == *prefix)
    {
        ++path;
        ++prefix;
    }
    while (*path == '/')
        ++path;
    return path;
}

bool AssetCatalogFileSystemHandler::Open(FileSystemEntry& entry, FilePermission permission, int32_t)
{
    if (permission != kFilePermissionRead)
        return false;
    std::unique_ptr<NSDataAsset> asset = AssetCatalogLookup(entry.Path(), m_Prefix.c_str());
    if (asset == nullptr)
        return false;
    auto* file = VORUN_NEW(AssetCatalogOpenFile, kMemFile)();
    // Read before the move below, which leaves asset null.
    file->length = asset->Length();
    file->asset = std::move(asset);
    entry.SetHandlers(this, this);
    entry.SetHandlerData(file);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                                           uint64_t& bytesRead)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    // Clips the read at the end: with length 100, position 90 and size 20 it copies 10 bytes.
    // Comparing first keeps length - position from wrapping; a position past the end is a
    // successful read of 0 bytes.
    const uint64_t count = position <= file->length ? std::min(size, file->length - position) : 0;
    if (count > 0)
        std::memcpy(buffer, file->asset->Data().data() + position, count);
    bytesRead = count;
    // A positioned read moves the current position too, which is how Read(), passing that position
    // in, advances by the bytes copied.
    file->position = position + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    return file != nullptr && ReadAt(entry, file->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t&)
{
    return false;
}
bool AssetCatalogFileSystemHandler::Write(FileSystemEntry&, uint64_t, const void*, uint64_t&) { return false; }

bool AssetCatalogFileSystemHandler::Close(FileSystemEntry& entry)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    VORUN_DELETE(file, kMemFile);
    // Cleared so that later calls see a closed entry: a second Close() returns false instead of
    // freeing the record again.
    entry.SetHandlerData(nullptr);
    entry.SetError(kFileErrorNone);
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    AssetCatalogOpenFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    uint64_t target = 0;
    // The sums are unsigned and may wrap, which the check below relies on: from position 30 an
    // offset of -10 gives 20, while -40 wraps to a huge value and is refused. From the end the
    // offset counts backwards, so length 100 and offset 10 give 90.
    switch (origin)
    {
    case kFileOriginBegin: target = static_cast<uint64_t>(offset); break;
    case kFileOriginCurrent: target = file->position + static_cast<uint64_t>(offset); break;
    case kFileOriginEnd: target = file->length - static_cast<uint64_t>(offset); break;
    default: file->position = 0; return true;
    }
    // A target equal to the length is allowed, and a read there gives 0 bytes. A refused seek
    // leaves the position as it was.
    if (target > file->length)
        return false;
    file->position = target;
    return true;
}

int64_t AssetCatalogFileSystemHandler::GetPosition(FileSystemEntry& entry)
{
    const AssetCatalogOpenFile* file = OpenFileOf(entry);
    return file != nullptr ? static_cast<int64_t>(file->position) : 0;
}

bool AssetCatalogFileSystemHandler::SetLength(FileSystemEntry&, uint64_t) { return false; }

uint64_t AssetCatalogFileSystemHandler::GetSize(FileSystemEntry& entry)
{
    if (const AssetCatalogOpenFile* file = OpenFileOf(entry))
        return file->length;
    // On an entry that is not open the asset is opened just for its length and freed on return; 0
    // is also the answer when the lookup fails.
    const std::unique_ptr<NSDataAsset> asset = AssetCatalogLookup(entry.Path(), m_Prefix.c_str());
    return asset != nullptr ? asset->Length() : 0;
}

bool AssetCatalogFileSystemHandler::CanHandle(FileSystemEntry& entry) { return IsAbsolute(entry.Path()); }

EngineString AssetCatalogFileSystemHandler::ToAbsolute(const char* path)
{
    return JoinPath(m_Prefix, EngineString(path));
}

// A case-sensitive comparison of the leading characters, which also decides CanHandle(); whether
// the asset exists is not asked here.
bool AssetCatalogFileSystemHandler::IsAbsolute(const char* path)
{
    return path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

void AssetCatalogFileSystemHandler::AttachEntry(FileSystemEntry& entry) { entry.SetHandlers(this, this); }
void AssetCatalogFileSystemHandler::DetachEntry(FileSystemEntry&) {}
const char* AssetCatalogFileSystemHandler::GetName() { return "AssetCatalog"; }
bool AssetCatalogFileSystemHandler::GetParentPath(const char*, EngineString&) { return false; }
const char* AssetCatalogFileSystemHandler::GetLastPathComponent(const char* path)
{
    // Without a slash the whole path is the last component; a slash at the end gives an empty one.
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}
bool AssetCatalogFileSystemHandler::IsDir(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::HasAttribute4(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::IsSymLink(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::IsReadOnly(FileSystemEntry&) { return true; }
DateTime AssetCatalogFileSystemHandler::GetLastModified(FileSystemEntry&) { return DateTime(); }
bool AssetCatalogFileSystemHandler::IsLocked(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::SetAttributes(FileSystemEntry& entry, uint32_t, uint32_t)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}
bool AssetCatalogFileSystemHandler::CreateAsFile(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::CreateAsDir(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::Delete(FileSystemEntry&, bool) { return false; }
bool AssetCatalogFileSystemHandler::DeleteRecursive(FileSystemEntry&) { return false; }
bool AssetCatalogFileSystemHandler::ResolveRealPath(FileSystemEntry&) { return false; }
// Nothing to lock.
bool AssetCatalogFileSystemHandler::Lock(FileSystemEntry&, FileLockMode) { return true; }
bool AssetCatalogFileSystemHandler::SetReadOnly(FileSystemEntry& entry, bool)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}
bool AssetCatalogFileSystemHandler::Copy(FileSystemEntry&, FileSystemEntry& to)
{
    // The error goes on the destination here, while Move() sets it on the source.
    to.SetError(kFileErrorNotSupported);
    return false;
}
bool AssetCatalogFileSystemHandler::Move(FileSystemEntry& from, FileSystemEntry&)
{
    from.SetError(kFileErrorNotSupported);
    return false;
}
bool AssetCatalogFileSystemHandler::CanReadDirectly(FileSystemEntry&, bool) { return false; }
// The asset's file location.
bool AssetCatalogFileSystemHandler::GetUnderlyingFile(FileSystemEntry& entry, EngineString&, uint64_t&, uint64_t&)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}
bool AssetCatalogFileSystemHandler::Enumerate(const char*, FileEntryInfoList&, bool, uint64_t*, uint32_t)
{
    return false;
}
bool AssetCatalogFileSystemHandler::Touch(FileSystemEntry& entry)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}
bool AssetCatalogFileSystemHandler::Exists(FileSystemEntry& entry)
{
    // The asset is opened and dropped at once, so each call costs a full lookup; below iOS 9 the
    // answer is false for every path.
    return AssetCatalogLookup(entry.Path(), m_Prefix.c_str()) != nullptr;
}
bool AssetCatalogFileSystemHandler::HandlesRelativePaths() { return false; }

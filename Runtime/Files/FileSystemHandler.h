#pragma once
// One mounted file system: it owns the paths it claims and performs every operation on their
// entries. An operation a handler does not support sets kFileErrorNotSupported on the entry and
// answers false (or zero). Handlers are called from any thread.
#include "Runtime/Files/DateTime.h"
#include "Runtime/Files/FileAccessorHandler.h"
#include "Runtime/Files/FileEnumeration.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class FileSystemHandler : public FileAccessorHandler
{
  public:
    // Whether this handler owns the entry's path.
    virtual bool CanHandle(FileSystemEntry& entry) = 0;
    virtual EngineString ToAbsolute(const char* path) = 0;
    virtual bool IsAbsolute(const char* path) = 0;
    // Makes this handler the entry's handler and accessor handler.
    virtual void AttachEntry(FileSystemEntry& entry) = 0;
    virtual void DetachEntry(FileSystemEntry& entry) = 0;
    virtual const char* GetName() = 0;
    virtual bool GetParentPath(const char* path, EngineString& parent) = 0;
    // Points into the path.
    virtual const char* GetLastPathComponent(const char* path) = 0;
    virtual bool IsDir(FileSystemEntry& entry) = 0;
    // Only the memory file system stores attributes.
    virtual bool HasAttribute4(FileSystemEntry& entry) = 0;
    virtual bool IsSymLink(FileSystemEntry& entry) = 0;
    virtual bool IsReadOnly(FileSystemEntry& entry) = 0;
    virtual DateTime GetLastModified(FileSystemEntry& entry) = 0;
    virtual bool IsLocked(FileSystemEntry& entry) = 0;
    // Attributes become values | (attributes & ~mask).
    virtual bool SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values) = 0;
    virtual bool CreateAsFile(FileSystemEntry& entry) = 0;
    virtual bool CreateAsDir(FileSystemEntry& entry) = 0;
    virtual bool Delete(FileSystemEntry& entry, bool recursive) = 0;
    virtual bool DeleteRecursive(FileSystemEntry& entry) = 0;
    // Replaces the entry's path by its canonical form and routes it again.
    virtual bool ResolveRealPath(FileSystemEntry& entry) = 0;
    virtual bool Lock(FileSystemEntry& entry, FileLockMode mode) = 0;
    virtual bool SetReadOnly(FileSystemEntry& entry, bool readOnly) = 0;
    virtual bool Copy(FileSystemEntry& from, FileSystemEntry& to) = 0;
    virtual bool Move(FileSystemEntry& from, FileSystemEntry& to) = 0;
    virtual bool CanReadDirectly(FileSystemEntry& entry, bool forWriting) = 0;
    // The real file and byte range that hold the entry's bytes.
    virtual bool GetUnderlyingFile(FileSystemEntry& entry, EngineString& path, uint64_t& offset, uint64_t& size) = 0;
    // Appends to the list; the accumulator (may be null) collects sizes for kEnumerateSumSizesOnly.
    virtual bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t* sizeAccumulator,
                           uint32_t flags) = 0;
    virtual bool Touch(FileSystemEntry& entry) = 0;
    virtual bool Exists(FileSystemEntry& entry) = 0;
    // Only the local file system joins relative paths to the current directory.
    virtual bool HandlesRelativePaths() = 0;
};

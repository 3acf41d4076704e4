#pragma once
// One mounted file system: it owns the paths it claims and performs every operation on their
// entries. An operation a handler does not support sets kFileErrorNotSupported on the entry and
// answers false (or zero). Handlers are called from any thread.
#include "Runtime/Files/DateTime.h"
#include "Runtime/Files/FileAccessorHandler.h"
#include "Runtime/Files/FileEnumeration.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// The path operations a handler adds to file I/O, in order, as X(result, name, parameters) (see
// VORUN_FILE_ACCESSOR_OPERATIONS). Most look only at the entry's path.
// - CanHandle: this handler owns the entry's path.
// - AttachEntry: makes this handler the entry's handler and accessor handler.
// - GetLastPathComponent: points into the path.
// - HasAttribute4: only the memory file system stores attributes.
// - SetAttributes: attributes become values | (attributes & ~mask).
// - ResolveRealPath: replaces the entry's path by its canonical form and routes it again.
// - GetUnderlyingFile: the real file and byte range that hold the entry's bytes.
// - Enumerate: appends to the list; the accumulator (may be null) collects sizes for
//   kEnumerateSumSizesOnly.
// - HandlesRelativePaths: only the local file system joins relative paths to the current directory.
#define VORUN_FILE_SYSTEM_OPERATIONS(X)                                                                                \
    X(bool, CanHandle, (FileSystemEntry & entry))                                                                      \
    X(EngineString, ToAbsolute, (const char* path))                                                                    \
    X(bool, IsAbsolute, (const char* path))                                                                            \
    X(void, AttachEntry, (FileSystemEntry & entry))                                                                    \
    X(void, DetachEntry, (FileSystemEntry & entry))                                                                    \
    X(const char*, GetName, ())                                                                                        \
    X(bool, GetParentPath, (const char* path, EngineString& parent))                                                   \
    X(const char*, GetLastPathComponent, (const char* path))                                                           \
    X(bool, IsDir, (FileSystemEntry & entry))                                                                          \
    X(bool, HasAttribute4, (FileSystemEntry & entry))                                                                  \
    X(bool, IsSymLink, (FileSystemEntry & entry))                                                                      \
    X(bool, IsReadOnly, (FileSystemEntry & entry))                                                                     \
    X(DateTime, GetLastModified, (FileSystemEntry & entry))                                                            \
    X(bool, IsLocked, (FileSystemEntry & entry))                                                                       \
    X(bool, SetAttributes, (FileSystemEntry & entry, uint32_t mask, uint32_t values))                                  \
    X(bool, CreateAsFile, (FileSystemEntry & entry))                                                                   \
    X(bool, CreateAsDir, (FileSystemEntry & entry))                                                                    \
    X(bool, Delete, (FileSystemEntry & entry, bool recursive))                                                         \
    X(bool, DeleteRecursive, (FileSystemEntry & entry))                                                                \
    X(bool, ResolveRealPath, (FileSystemEntry & entry))                                                                \
    X(bool, Lock, (FileSystemEntry & entry, FileLockMode mode))                                                        \
    X(bool, SetReadOnly, (FileSystemEntry & entry, bool readOnly))                                                     \
    X(bool, Copy, (FileSystemEntry & from, FileSystemEntry & to))                                                      \
    X(bool, Move, (FileSystemEntry & from, FileSystemEntry & to))                                                      \
    X(bool, CanReadDirectly, (FileSystemEntry & entry, bool forWriting))                                               \
    X(bool, GetUnderlyingFile, (FileSystemEntry & entry, EngineString & path, uint64_t & offset, uint64_t & size))     \
    X(bool, Enumerate,                                                                                                 \
      (const char* path, FileEntryInfoList& list, bool recursive, uint64_t* sizeAccumulator, uint32_t flags))          \
    X(bool, Touch, (FileSystemEntry & entry))                                                                          \
    X(bool, Exists, (FileSystemEntry & entry))                                                                         \
    X(bool, HandlesRelativePaths, ())

class FileSystemHandler : public FileAccessorHandler
{
  public:
    VORUN_FILE_SYSTEM_OPERATIONS(VORUN_DECLARE_PURE_VIRTUAL)
};

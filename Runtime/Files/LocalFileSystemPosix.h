#pragma once
// The local file system over the POSIX file calls. Interrupted calls (EINTR) are repeated, no
// other error is retried, and errno is mapped with FileSystemErrorFromErrno. It has no lock of
// its own: every operation works on its entry and on the kernel's state, so any thread may use
// it. Locks are advisory flock locks shared with other processes.
//
// Symbolic links are never followed into directories by the operations that walk trees
// (recursive Delete, recursive Enumerate, IsLocked): a link is removed or listed, not entered,
// so a tree with link loops is walked once.
#include "Runtime/Files/LocalFileSystemHandler.h"

#include <mutex>

class LocalFileSystemPosix : public LocalFileSystemHandler
{
  public:
    LocalFileSystemPosix();

    bool Open(FileSystemEntry& entry, FilePermission permission, int32_t behaviour) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    // One read call: fewer bytes than asked is success. The end of the file answers false with
    // 0 bytes and error none.
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    // One write call: fewer bytes than asked is success.
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t GetPosition(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t GetSize(FileSystemEntry& entry) override;

    bool CanHandle(FileSystemEntry&) override { return true; }
    // "~" and "~/..." start at the home folder; other relative paths are joined to the current
    // directory. ".." is left for the kernel to resolve.
    EngineString ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileSystemEntry& entry) override;
    void DetachEntry(FileSystemEntry&) override {}
    const char* GetName() override { return "Local"; }
    bool GetParentPath(const char* path, EngineString& parent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDir(FileSystemEntry& entry) override;
    bool HasAttribute4(FileSystemEntry&) override { return false; }
    bool IsSymLink(FileSystemEntry& entry) override;
    // IsReadOnly and SetReadOnly follow links: they read and change the target's mode.
    bool IsReadOnly(FileSystemEntry& entry) override;
    DateTime GetLastModified(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    // Accepted without effect.
    bool SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    // False when anything exists at the path; never truncates.
    bool CreateAsFile(FileSystemEntry& entry) override;
    bool CreateAsDir(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileSystemEntry& entry) override;
    bool ResolveRealPath(FileSystemEntry& entry) override;
    bool Lock(FileSystemEntry& entry, FileLockMode mode) override;
    bool SetReadOnly(FileSystemEntry& entry, bool readOnly) override;
    // Refuses to copy a file onto itself (opening the destination would truncate the source).
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    // A rename: across devices it fails with kFileErrorCrossDevice and nothing is copied.
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool CanReadDirectly(FileSystemEntry& entry, bool forWriting) override;
    bool GetUnderlyingFile(FileSystemEntry& entry, EngineString& path, uint64_t& offset, uint64_t& size) override;
    // In readdir order. Entries that vanish before they are examined are left out; a dangling
    // symbolic link is listed as a link that is not a directory. An entry whose full path would
    // not fit kMaxFileSystemPathLength is left out and the enumeration answers false.
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t* sizeAccumulator,
                   uint32_t flags) override;
    bool Touch(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;
    bool HandlesRelativePaths() override { return true; }

    // The executable's path.
    EngineString GetApplicationPath() override;
    EngineString GetApplicationFolder() override;
    EngineString GetManagedFolder() override;
    EngineString GetDataFolder() override;
    EngineString GetApplicationContentsPath() override;
    EngineString GetCachesFolder() override;
    EngineString GetUserAppDataFolder() override;
    EngineString GetUserConfigFolder() override;
    EngineString GetLastErrorText() override;
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) override;

  protected:
    // HOME, else the password entry's home directory; empty when neither exists. Read once.
    const EngineString& GetHomeFolder();
    // The open(2) of Open, repeated on EINTR: -1 with errno set on failure. Tests replace it to
    // see which opens are tried.
    virtual int OpenDescriptor(const char* path, int flags, int mode);

  private:
    EngineString m_HomeFolder;
    std::once_flag m_HomeFolderOnce;
};

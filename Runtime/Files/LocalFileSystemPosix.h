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

    // Read and Write make one system call: fewer bytes than asked is success. The end of the
    // file answers a read false with 0 bytes and error none.
    VORUN_FILE_ACCESSOR_OPERATIONS(VORUN_DECLARE_OVERRIDE)

    // ToAbsolute: "~" and "~/..." start at the home folder; other relative paths are joined to the current
    // directory. ".." is left for the kernel to resolve.
    // IsReadOnly, SetReadOnly: follow links; they read and change the target's mode.
    // SetAttributes: accepted without effect.
    // CreateAsFile: false when anything exists at the path; never truncates.
    // Copy: refuses to copy a file onto itself (opening the destination would truncate the source).
    // Move: a rename; across devices it fails with kFileErrorCrossDevice and nothing is copied.
    // Enumerate: in readdir order. Entries that vanish before they are examined are left out; a dangling
    // symbolic link is listed as a link that is not a directory. An entry whose full path would not fit
    // kMaxFileSystemPathLength is left out and the enumeration answers false.
    VORUN_FILE_SYSTEM_OPERATIONS(VORUN_DECLARE_OVERRIDE)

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

#pragma once
// A handler that combines several: members are asked from the last added to the first. Path
// operations succeed at the first member that succeeds, so an entry opened through the chain
// ends up attached to the member that opened it; queries about an existing entry are answered
// by the first member that has it. Members are not owned and must outlive the chain. Members
// are added during start-up, before other threads use the chain.
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/dynamic_array.h"

class HandlerChain : public FileSystemHandler
{
  public:
    explicit HandlerChain(MemLabelId label = kMemFile) : m_Members(label) {}

    void Add(FileSystemHandler* handler) { m_Members.push_back(handler); }
    size_t GetMemberCount() const { return m_Members.size(); }

    // I/O on an entry still attached to the chain does nothing (nothing opened it).
    bool Open(FileSystemEntry& entry, FilePermission permission, int32_t behaviour) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t GetPosition(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t GetSize(FileSystemEntry& entry) override;

    bool CanHandle(FileSystemEntry& entry) override;
    EngineString ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileSystemEntry& entry) override;
    void DetachEntry(FileSystemEntry& entry) override;
    const char* GetName() override { return "Chain"; }
    bool GetParentPath(const char* path, EngineString& parent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDir(FileSystemEntry& entry) override;
    bool HasAttribute4(FileSystemEntry& entry) override;
    bool IsSymLink(FileSystemEntry& entry) override;
    bool IsReadOnly(FileSystemEntry& entry) override;
    DateTime GetLastModified(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileSystemEntry& entry) override;
    bool CreateAsDir(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileSystemEntry& entry) override;
    bool ResolveRealPath(FileSystemEntry& entry) override;
    bool Lock(FileSystemEntry& entry, FileLockMode mode) override;
    bool SetReadOnly(FileSystemEntry& entry, bool readOnly) override;
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool CanReadDirectly(FileSystemEntry& entry, bool forWriting) override;
    bool GetUnderlyingFile(FileSystemEntry& entry, EngineString& path, uint64_t& offset, uint64_t& size) override;
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t* sizeAccumulator,
                   uint32_t flags) override;
    bool Touch(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;
    bool HandlesRelativePaths() override { return false; }

  private:
    // The first member, last added first, for which the call answers true.
    template <typename Call> bool AnyMember(Call call);
    // The last-added member that has the entry, or null.
    FileSystemHandler* MemberWith(FileSystemEntry& entry);

    dynamic_array<FileSystemHandler*> m_Members;
};

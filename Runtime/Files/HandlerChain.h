#pragma once
// A handler that combines several: members are asked from the last added to the first. Path
// operations succeed at the first member that succeeds, so an entry opened through the chain
// ends up attached to the member that opened it; queries about an existing entry are answered
// by the first member that has it. Members are not owned and must outlive the chain. Members
// are added during start-up, before other threads use the chain.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Files/FileSystemHandler.h"

class HandlerChain : public FileSystemHandler
{
  public:
    explicit HandlerChain(MemLabelId label = kMemFile) : m_Members(label) {}

    void Add(FileSystemHandler* handler) { m_Members.push_back(handler); }
    size_t GetMemberCount() const { return m_Members.size(); }

    // I/O on an entry still attached to the chain does nothing (nothing opened it); the size is
    // the size of the first member that has the entry.
    VORUN_FILE_ACCESSOR_OPERATIONS(VORUN_DECLARE_OVERRIDE)

    VORUN_FILE_SYSTEM_OPERATIONS(VORUN_DECLARE_OVERRIDE)

  private:
    // The first member, last added first, for which the call answers true.
    template <typename Call> bool AnyMember(Call call);
    // The last-added member that has the entry, or null.
    FileSystemHandler* MemberWith(FileSystemEntry& entry);

    dynamic_array<FileSystemHandler*> m_Members;
};

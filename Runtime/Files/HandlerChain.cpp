/*
 * Presents several handlers as one by passing calls on to the members, starting with the last
 * added. AnyMember tries a call on one member after another until one succeeds, while MemberWith
 * first finds the member where the entry exists and the query then goes to that one alone.
 * Enumerate differs in visiting every member even after a success. A member that opens an entry
 * attaches it to itself, so later I/O bypasses the chain, and the I/O methods here just report
 * that nothing is open.
 */
#include "Runtime/Files/HandlerChain.h"

#include "Runtime/Files/FileSystemEntry.h"

#include <cstring>

// A member that fails may leave its error on the entry before the next one is tried. An empty
// chain answers false.
template <typename Call> bool HandlerChain::AnyMember(Call call)
{
    // The index is unsigned, so the loop counts from size() down to 1 and uses i - 1; a test for i
    // >= 0 would never end. With two members it visits index 1, then 0.
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        if (call(*m_Members[i - 1]))
            return true;
    }
    return false;
}

// Queries choose their member by existence, not by a true answer. False from IsDir or a size of 0
// is a real answer and must not fall through to an entry of the same path in an earlier member.
FileSystemHandler* HandlerChain::MemberWith(FileSystemEntry& entry)
{
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        if (m_Members[i - 1]->Exists(entry))
            return m_Members[i - 1];
    }
    return nullptr;
}

// Success, not existence, picks the member. An open that creates missing files can therefore end
// in the last-added member even when an earlier one already has the file.
bool HandlerChain::Open(FileSystemEntry& entry, FilePermission permission, int32_t behaviour)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Open(entry, permission, behaviour); });
}

bool HandlerChain::ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead)
{
    // The count is set on failure too, so a caller does not go on with a stale value.
    bytesRead = 0;
    return false;
}

bool HandlerChain::Read(FileSystemEntry&, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool HandlerChain::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool HandlerChain::Write(FileSystemEntry&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

// Closing after a failed open must not look like an error, and the chain holds nothing to release.
bool HandlerChain::Close(FileSystemEntry&) { return true; }

bool HandlerChain::Seek(FileSystemEntry&, int64_t, FileOrigin) { return false; }

int64_t HandlerChain::GetPosition(FileSystemEntry&) { return 0; }

bool HandlerChain::SetLength(FileSystemEntry&, uint64_t) { return false; }

// Works without an open file. A result of 0 means either an empty file or that no member has the
// entry.
uint64_t HandlerChain::GetSize(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWith(entry);
    return member != nullptr ? member->GetSize(entry) : 0;
}

bool HandlerChain::CanHandle(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CanHandle(entry); });
}

EngineString HandlerChain::ToAbsolute(const char* path)
{
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        EngineString absolute = m_Members[i - 1]->ToAbsolute(path);
        // The call returns a string and no success flag, so a changed text is the sign that a
        // member resolved the path. If all members return "rel" as it is, the caller gets "rel"
        // back.
        if (absolute != path)
            return absolute;
    }
    return EngineString(path, kMemString);
}

bool HandlerChain::IsAbsolute(const char* path)
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsAbsolute(path); });
}

// The chain takes both roles, so file I/O and path operations reach it until a member takes the
// entry over.
void HandlerChain::AttachEntry(FileSystemEntry& entry) { entry.SetHandlers(this, this); }

void HandlerChain::DetachEntry(FileSystemEntry&) {}

bool HandlerChain::GetParentPath(const char* path, EngineString& parent)
{
    return AnyMember([&](FileSystemHandler& member) { return member.GetParentPath(path, parent); });
}

// Null counts as no answer, so the next member is asked. The result points into the caller's path
// and lives as long as it does.
const char* HandlerChain::GetLastPathComponent(const char* path)
{
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        if (const char* component = m_Members[i - 1]->GetLastPathComponent(path))
            return component;
    }
    return nullptr;
}

bool HandlerChain::IsDir(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWith(entry);
    return member != nullptr && member->IsDir(entry);
}

bool HandlerChain::HasAttribute4(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWith(entry);
    return member != nullptr && member->HasAttribute4(entry);
}

bool HandlerChain::IsSymLink(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWith(entry);
    return member != nullptr && member->IsSymLink(entry);
}

// No member is asked. False here does not mean writable; the error on the entry tells the
// difference.
bool HandlerChain::IsReadOnly(FileSystemEntry& entry)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}

DateTime HandlerChain::GetLastModified(FileSystemEntry& entry)
{
    FileSystemHandler* member = MemberWith(entry);
    return member != nullptr ? member->GetLastModified(entry) : DateTime();
}

// Asks the members in turn, not just the one that has the entry, so a lock known to an earlier
// member still counts.
bool HandlerChain::IsLocked(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsLocked(entry); });
}

bool HandlerChain::SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values)
{
    return AnyMember([&](FileSystemHandler& member) { return member.SetAttributes(entry, mask, values); });
}

bool HandlerChain::CreateAsFile(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CreateAsFile(entry); });
}

bool HandlerChain::CreateAsDir(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CreateAsDir(entry); });
}

// Removes the entry from one member only. If two members hold the same path, the first call
// deletes the last-added one's entry, Exists still answers true from the other, and a second call
// is needed to delete that.
bool HandlerChain::Delete(FileSystemEntry& entry, bool recursive)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Delete(entry, recursive); });
}

bool HandlerChain::DeleteRecursive(FileSystemEntry& entry) { return Delete(entry, true); }

bool HandlerChain::ResolveRealPath(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.ResolveRealPath(entry); });
}

bool HandlerChain::Lock(FileSystemEntry& entry, FileLockMode mode)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Lock(entry, mode); });
}

bool HandlerChain::SetReadOnly(FileSystemEntry& entry, bool)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}

// Both entries go to the same member. The chain itself moves no bytes from one member to another.
bool HandlerChain::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Copy(from, to); });
}

bool HandlerChain::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Move(from, to); });
}

bool HandlerChain::CanReadDirectly(FileSystemEntry& entry, bool forWriting)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CanReadDirectly(entry, forWriting); });
}

bool HandlerChain::GetUnderlyingFile(FileSystemEntry& entry, EngineString& path, uint64_t& offset, uint64_t& size)
{
    return AnyMember([&](FileSystemHandler& member) { return member.GetUnderlyingFile(entry, path, offset, size); });
}

bool HandlerChain::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t* sizeAccumulator,
                             uint32_t flags)
{
    // Every member lists into the one list, so the results of all of them accumulate.
    bool any = false;
    // The |= evaluates the call each time, where a short-circuiting || would skip the remaining
    // members after the first success. The chain drops no duplicates, and the one accumulator is
    // handed to each member.
    for (size_t i = m_Members.size(); i > 0; --i)
        any |= m_Members[i - 1]->Enumerate(path, list, recursive, sizeAccumulator, flags);
    return any;
}

bool HandlerChain::Touch(FileSystemEntry&) { return false; }

bool HandlerChain::Exists(FileSystemEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Exists(entry); });
}

const char* HandlerChain::GetName() { return "Chain"; }

bool HandlerChain::HandlesRelativePaths() { return false; }

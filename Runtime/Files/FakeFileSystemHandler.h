/*
 * Keeps file contents in a map keyed by full path and directory names in a set, both public so
 * that a test fills and inspects them directly. Lookups compare the exact path text, so a file at
 * "a/b" does not make "a" a directory. AttachEntry and Open put this object in both handler slots
 * of an entry, which sends the entry's later operations here. Reading, creating, deleting and
 * copying work on the containers, while writing, seeking, moving and locking are refused and
 * change nothing. The containers have no lock of their own.
 */
#pragma once
// Test support: a file system held in maps. It claims the paths that start with its prefix (an
// empty prefix claims nothing), calls those paths absolute, knows the files and directories the
// test puts in, and records the name of every path operation it answers.
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

class FakeFileSystemHandler : public FileSystemHandler
{
  public:
    FakeFileSystemHandler(const char* name, const char* prefix) : m_Name(name), m_Prefix(prefix) {}

    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    // Entries read "<name>.<operation>", such as "disk.Open" for a handler named "disk", in call
    // order. Only methods that call Record add one: reads, Close and the fixed-answer methods
    // leave no trace.
    std::vector<std::string> calls;
    // When set, relative paths are handled and made absolute as "<prefix>" + path.
    bool handlesRelativePaths = false;

    // Looks without recording, so CreateAsFile can test for a path without adding an "Exists"
    // entry to the calls.
    bool Has(const FileSystemEntry& entry) const
    {
        return files.count(entry.Path()) != 0 || directories.count(entry.Path()) != 0;
    }

    // The call is recorded before the lookup, so refused opens show up too. A path known only as a
    // directory is refused.
    bool Open(FileSystemEntry& entry, FilePermission, int32_t) override
    {
        Record("Open");
        if (files.count(entry.Path()) == 0)
            return false;
        entry.SetHandlers(this, this);
        // Any non-null value marks the entry as open; Close sets it back to null.
        entry.SetHandlerData(this);
        return true;
    }
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        bytesRead = 0;
        auto file = files.find(entry.Path());
        // Refusing positions at or past the end also keeps the unsigned subtraction below from
        // wrapping. An empty file therefore answers false at every position.
        if (file == files.end() || position >= file->second.size())
            return false;
        // Cuts the read at the end of the file: with 5 bytes stored, position 3 and size 10 give
        // min(10, 2) = 2 bytes and still answer true.
        bytesRead = std::min<uint64_t>(size, file->second.size() - position);
        std::memcpy(buffer, file->second.data() + position, bytesRead);
        return true;
    }
    // No position is kept, so repeated reads return the same bytes from the start of the file.
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        return ReadAt(entry, 0, size, buffer, bytesRead);
    }
    bool WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override
    {
        bytesWritten = 0;
        return false;
    }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t& bytesWritten) override
    {
        bytesWritten = 0;
        return false;
    }
    bool Close(FileSystemEntry& entry) override
    {
        entry.SetHandlerData(nullptr);
        return true;
    }
    bool Seek(FileSystemEntry&, int64_t, FileOrigin) override { return false; }
    int64_t GetPosition(FileSystemEntry&) override { return 0; }
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    // An unknown path, a directory and an empty file all give 0.
    uint64_t GetSize(FileSystemEntry& entry) override
    {
        Record("GetSize");
        auto file = files.find(entry.Path());
        return file != files.end() ? file->second.size() : 0;
    }

    bool CanHandle(FileSystemEntry& entry) override { return OwnsPath(entry.Path()); }
    EngineString ToAbsolute(const char* path) override
    {
        // Testing for the prefix first keeps it from being added twice: with prefix "fake:/", "a"
        // becomes "fake:/a" and "fake:/a" stays as it is.
        if (!handlesRelativePaths || IsAbsolute(path))
            return EngineString(path, kMemString);
        return EngineString((m_Prefix + path).c_str(), kMemString);
    }
    bool IsAbsolute(const char* path) override { return OwnsPath(path); }
    void AttachEntry(FileSystemEntry& entry) override { entry.SetHandlers(this, this); }
    void DetachEntry(FileSystemEntry&) override {}
    const char* GetName() override { return m_Name.c_str(); }
    bool GetParentPath(const char*, EngineString&) override { return false; }
    const char* GetLastPathComponent(const char*) override { return nullptr; }
    bool IsDir(FileSystemEntry& entry) override
    {
        Record("IsDir");
        return directories.count(entry.Path()) != 0;
    }
    bool HasAttribute4(FileSystemEntry&) override { return false; }
    bool IsSymLink(FileSystemEntry&) override { return false; }
    bool IsReadOnly(FileSystemEntry&) override { return false; }
    DateTime GetLastModified(FileSystemEntry&) override { return DateTime(); }
    bool IsLocked(FileSystemEntry&) override { return false; }
    bool SetAttributes(FileSystemEntry&, uint32_t, uint32_t) override { return true; }
    // Refuses a path already known as a file or a directory, so existing contents are never
    // emptied. The parent directory need not exist.
    bool CreateAsFile(FileSystemEntry& entry) override
    {
        Record("CreateAsFile");
        if (Has(entry))
            return false;
        files[entry.Path()] = "";
        return true;
    }
    bool CreateAsDir(FileSystemEntry& entry) override
    {
        Record("CreateAsDir");
        // The insertion reports false when the directory was already in the set.
        return directories.insert(entry.Path()).second;
    }
    bool Delete(FileSystemEntry& entry, bool) override
    {
        Record("Delete");
        // The sum makes both erases run, so a path held in both containers leaves both. Only the
        // exact path goes: the recursive flag is ignored and files below a directory stay.
        return files.erase(entry.Path()) + directories.erase(entry.Path()) != 0;
    }
    bool DeleteRecursive(FileSystemEntry& entry) override { return Delete(entry, true); }
    bool ResolveRealPath(FileSystemEntry&) override { return false; }
    bool Lock(FileSystemEntry&, FileLockMode) override { return false; }
    bool SetReadOnly(FileSystemEntry&, bool) override { return false; }
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override
    {
        Record("Copy");
        auto file = files.find(from.Path());
        if (file == files.end())
            return false;
        // Replaces the contents of an existing target. Inserting into the map leaves the source
        // iterator valid.
        files[to.Path()] = file->second;
        return true;
    }
    bool Move(FileSystemEntry&, FileSystemEntry&) override { return false; }
    bool CanReadDirectly(FileSystemEntry&, bool) override { return false; }
    bool GetUnderlyingFile(FileSystemEntry&, EngineString&, uint64_t&, uint64_t&) override { return false; }
    // Appends every file below the path at any depth, whatever the recursive flag and filter bits
    // say, in the map's sorted order. Subdirectories are not listed. The answer is true for a
    // known directory, even an empty one, or when a file matched.
    bool Enumerate(const char* path, FileEntryInfoList& list, bool, uint64_t*, uint32_t) override
    {
        Record("Enumerate");
        // The added slash stops sibling names from matching: "a" finds "a/x" but not "ab/x". The
        // path is therefore expected without a trailing slash.
        const std::string base = std::string(path) + "/";
        bool found = directories.count(path) != 0;
        for (const auto& file : files)
        {
            if (file.first.compare(0, base.size(), base) == 0)
            {
                FileEntryInfo& info = list.emplace_back();
                std::strncpy(info.path, file.first.c_str(), sizeof(info.path) - 1);
                found = true;
            }
        }
        return found;
    }
    bool Touch(FileSystemEntry&) override { return false; }
    bool Exists(FileSystemEntry& entry) override
    {
        Record("Exists");
        return Has(entry);
    }
    bool HandlesRelativePaths() override { return handlesRelativePaths; }

  private:
    bool OwnsPath(const char* path) const
    {
        // The empty prefix needs its own test because comparing zero characters would match every
        // path.
        return !m_Prefix.empty() && path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
    }
    void Record(const char* operation) { calls.push_back(m_Name + "." + operation); }

    std::string m_Name;
    std::string m_Prefix;
};

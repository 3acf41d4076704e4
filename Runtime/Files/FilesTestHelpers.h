#pragma once
// Test support for code that works on files: real files in a ScopedTemporaryDirectory, written
// and read with the C library.
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Writes the bytes to a new or truncated file with the C library.
inline bool WriteTestFile(const std::string& path, const std::string& contents)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    return std::fclose(file) == 0 && written;
}

// The whole file, or "<missing>" when it cannot be opened.
inline std::string ReadTestFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "<missing>";
    std::string contents;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, got);
    std::fclose(file);
    return contents;
}

// The whole file read through the engine's file-system facade; "<cannot open>" or "<cannot read>"
// when that fails.
inline std::string ReadThroughFacade(const std::string& path)
{
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kFilePermissionRead))
        return "<cannot open>";
    std::string text(static_cast<size_t>(file.Size()), '\0');
    uint64_t got = 0;
    if (!text.empty() && (!file.Read(text.size(), text.data(), got) || got != text.size()))
        return "<cannot read>";
    return text;
}

inline bool PathExists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Creates nested folders of 200-character names under the base until the path is within 240
// characters of `length`, then returns a file path of exactly `length` characters in the
// deepest folder (the file itself is not created). Empty when a folder cannot be made.
inline std::string MakeDeepFilePath(const std::string& base, size_t length)
{
    std::string folders = base;
    while (folders.size() + 201 + 40 < length)
    {
        folders += "/" + std::string(200, 'd');
        if (mkdir(folders.c_str(), 0755) != 0)
            return std::string();
    }
    return folders + "/" + std::string(length - folders.size() - 1, 'v');
}

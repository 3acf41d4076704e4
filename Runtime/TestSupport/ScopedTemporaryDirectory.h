#pragma once
// A fresh directory made with mkdtemp under $TMPDIR (or /tmp) and removed with everything in it
// (without following links) when it goes. The removal uses the C library, not the engine, so a
// fault in the engine's delete cannot leave files behind.
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class ScopedTemporaryDirectory
{
  public:
    ScopedTemporaryDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vorun-files-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
        EXPECT_FALSE(m_Path.empty()) << "mkdtemp failed";
    }
    ~ScopedTemporaryDirectory()
    {
        if (m_Path.empty())
            return;
        // Owner permissions back first, so read-only test folders can be emptied.
        nftw(m_Path.c_str(), RestoreOwnerAccess, 16, FTW_PHYS);
        nftw(m_Path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScopedTemporaryDirectory(const ScopedTemporaryDirectory&) = delete;
    ScopedTemporaryDirectory& operator=(const ScopedTemporaryDirectory&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& relative) const { return m_Path + "/" + relative; }

  private:
    static int RestoreOwnerAccess(const char* path, const struct stat* status, int type, FTW*)
    {
        if (type != FTW_SL && type != FTW_SLN)
            chmod(path, (status->st_mode & 07777) | S_IRWXU);
        return 0;
    }
    static int RemoveOne(const char* path, const struct stat*, int, FTW*)
    {
        std::remove(path);
        return 0;
    }

    std::string m_Path;
};

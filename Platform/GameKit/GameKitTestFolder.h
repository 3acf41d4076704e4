/*
 * Makes a uniquely named folder under the system's temporary directory on construction, lets a
 * test write and read back whole files as raw bytes, and deletes the folder on destruction.
 */
#pragma once
// A fresh folder for one test's store files, removed with everything in it at the end.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>

class GameKitTestFolder
{
  public:
    GameKitTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gamekit-XXXXXX").string();
        // mkdtemp fills in the X's inside the string itself, so on success the pattern is the new
        // folder's path; on failure the path stays empty.
        m_Path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~GameKitTestFolder()
    {
        std::error_code error;
        // Owner rights come back first, since a folder made read-only would refuse the removal of
        // its entries. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(m_Path, error);
    }
    GameKitTestFolder(const GameKitTestFolder&) = delete;
    GameKitTestFolder& operator=(const GameKitTestFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = m_Path + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

  private:
    std::string m_Path;
};

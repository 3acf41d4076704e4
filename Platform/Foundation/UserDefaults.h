#pragma once
// The application's user defaults: a small typed key-value store (integer numbers with their
// type code, floating numbers, strings) that every thread sees at once, kept in one file per
// application under the Library folder ("<Library>/Preferences/<application>.json"), read on
// first use. Synchronize writes the whole store to a temporary file and renames it over the
// old one, so a crash never leaves a torn file.
//
// The file holds one JSON object per line, one line per entry:
//   {"key":"level","integer":3,"type":"q"}   {"key":"volume","float":"1p-1","type":"d"}
//   {"key":"name","string":"abc"}
// Floats are written as exact hexadecimal text (a plain JSON number is read too).
// Keys and strings are byte strings and round-trip exactly, empty, long or not UTF-8 alike. A
// line that cannot be read is skipped and reported; the other lines load, and the next
// synchronize writes the file afresh.
//
// Every member is safe from any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct UserDefaultsValue
{
    enum Kind : uint8_t
    {
        kInteger,
        kFloat,
        kString,
    };

    Kind kind = kInteger;
    // The platform's type code of a number: 'q' a 64-bit integer, 'i' an int, 'd' a double...;
    // 0 for a string.
    char typeCode = 'q';
    int64_t integer = 0;
    double number = 0.0;
    std::string text;

    bool operator==(const UserDefaultsValue&) const = default;
};

class UserDefaults
{
  public:
    // Over the given file, read on first use; the folder is made on the first synchronize.
    explicit UserDefaults(std::string path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's defaults, named after the executable.
    static UserDefaults& Standard();

    void SetInteger(const std::string& key, int64_t value, char typeCode = 'q');
    void SetFloat(const std::string& key, double value, char typeCode = 'd');
    void SetString(const std::string& key, const std::string& value);
    std::optional<UserDefaultsValue> ValueForKey(const std::string& key);
    void RemoveObjectForKey(const std::string& key);

    // Writes the store out; false (reported) when the file cannot be written, and the old file
    // stays as it was.
    bool Synchronize();
    // Drops what is in memory, so the next use reads the file again.
    void Reload();

    const std::string& GetPath() const { return m_Path; }
    // One text per line that could not be read at the last load.
    std::vector<std::string> GetLoadProblems();

    // The file's text of the entries, and back; parsing adds the entries it can read to the map
    // (a later line wins) and one problem text per line it cannot.
    static std::string Serialize(const std::map<std::string, UserDefaultsValue>& entries);
    static void Parse(const char* text, size_t size, std::map<std::string, UserDefaultsValue>& entries,
                      std::vector<std::string>& problems);

  private:
    void LoadIfNeeded();

    std::mutex m_Mutex;
    std::string m_Path;
    bool m_Loaded = false;
    std::map<std::string, UserDefaultsValue> m_Entries;
    std::vector<std::string> m_LoadProblems;
};

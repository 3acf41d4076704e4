#include "Platform/Foundation/UserDefaults.h"

#include "Platform/System/PlatformExecutablePath.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Utilities/LogAssert.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <unistd.h>

namespace
{
constexpr unsigned kParseFlags = rapidjson::kParseNanAndInfFlag;
using LineWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

std::string StandardPath()
{
    const std::string library = PlatformLibraryDirectory().c_str();
    if (library.empty())
        return std::string();
    char executable[PATH_MAX];
    std::string name = "vorun";
    if (Platform::GetExecutablePath(executable, sizeof(executable)))
        name = std::filesystem::path(executable).filename().string();
    return library + "/Preferences/" + name + ".json";
}

std::string Problem(size_t line, const char* reason) { return "line " + std::to_string(line) + ": " + reason; }

// The entry of one line, or the reason it cannot be read.
const char* ParseLine(const char* text, size_t size, std::string& key, UserDefaultsValue& value)
{
    rapidjson::Document line;
    line.Parse<kParseFlags>(text, size);
    if (line.HasParseError())
        return "not a JSON object";
    if (!line.IsObject())
        return "not a JSON object";
    const auto keyMember = line.FindMember("key");
    if (keyMember == line.MemberEnd() || !keyMember->value.IsString())
        return "no key";
    key.assign(keyMember->value.GetString(), keyMember->value.GetStringLength());
    bool hasTypeCode = false;
    char typeCode = 0;
    if (const auto type = line.FindMember("type"); type != line.MemberEnd())
    {
        if (!type->value.IsString() || type->value.GetStringLength() != 1)
            return "bad type code";
        hasTypeCode = true;
        typeCode = type->value.GetString()[0];
    }
    if (const auto integer = line.FindMember("integer"); integer != line.MemberEnd())
    {
        value.kind = UserDefaultsValue::kInteger;
        if (integer->value.IsInt64())
            value.integer = integer->value.GetInt64();
        else if (integer->value.IsUint64())
            value.integer = static_cast<int64_t>(integer->value.GetUint64());
        else
            return "bad integer";
        value.typeCode = hasTypeCode ? typeCode : 'q';
        return nullptr;
    }
    if (const auto number = line.FindMember("float"); number != line.MemberEnd())
    {
        if (!number->value.IsNumber())
            return "bad float";
        value.kind = UserDefaultsValue::kFloat;
        value.number = number->value.GetDouble();
        value.typeCode = hasTypeCode ? typeCode : 'd';
        return nullptr;
    }
    if (const auto text = line.FindMember("string"); text != line.MemberEnd())
    {
        if (!text->value.IsString())
            return "bad string";
        value.kind = UserDefaultsValue::kString;
        value.typeCode = 0;
        value.text.assign(text->value.GetString(), text->value.GetStringLength());
        return nullptr;
    }
    return "no value";
}

// Writes all of the bytes; false on any failure.
bool WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

UserDefaults::UserDefaults(std::string path) : m_Path(std::move(path)) {}

UserDefaults& UserDefaults::Standard()
{
    static UserDefaults s_Standard(StandardPath());
    return s_Standard;
}

std::string UserDefaults::Serialize(const std::map<std::string, UserDefaultsValue>& entries)
{
    std::string out;
    for (const auto& [key, value] : entries)
    {
        rapidjson::StringBuffer buffer;
        LineWriter writer(buffer);
        writer.StartObject();
        writer.Key("key");
        writer.String(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        const char typeCode[1] = {value.typeCode};
        switch (value.kind)
        {
        case UserDefaultsValue::kInteger:
            writer.Key("integer");
            writer.Int64(value.integer);
            writer.Key("type");
            writer.String(typeCode, 1);
            break;
        case UserDefaultsValue::kFloat:
            writer.Key("float");
            writer.Double(value.number);
            writer.Key("type");
            writer.String(typeCode, 1);
            break;
        case UserDefaultsValue::kString:
            writer.Key("string");
            writer.String(value.text.data(), static_cast<rapidjson::SizeType>(value.text.size()));
            break;
        }
        writer.EndObject();
        out.append(buffer.GetString(), buffer.GetSize());
        out.push_back('\n');
    }
    return out;
}

void UserDefaults::Parse(const char* text, size_t size, std::map<std::string, UserDefaultsValue>& entries,
                         std::vector<std::string>& problems)
{
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < size)
    {
        const void* newline = std::memchr(text + start, '\n', size - start);
        const size_t end = newline != nullptr ? static_cast<size_t>(static_cast<const char*>(newline) - text) : size;
        ++lineNumber;
        if (end > start)
        {
            std::string key;
            UserDefaultsValue value;
            if (const char* reason = ParseLine(text + start, end - start, key, value))
                problems.push_back(Problem(lineNumber, reason));
            else
                entries[key] = std::move(value);
        }
        start = end + 1;
    }
}

void UserDefaults::LoadIfNeeded()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    m_Entries.clear();
    m_LoadProblems.clear();
    if (m_Path.empty())
        return;
    FILE* file = std::fopen(m_Path.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string text;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, n);
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed)
        m_LoadProblems.push_back("the file could not be read completely");
    Parse(text.data(), text.size(), m_Entries, m_LoadProblems);
    for (const std::string& problem : m_LoadProblems)
        ErrorString(("User defaults '" + m_Path + "': " + problem + "; the entry is skipped.").c_str());
}

void UserDefaults::Reload()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Loaded = false;
}

void UserDefaults::SetInteger(const std::string& key, int64_t value, char typeCode)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    m_Entries[key] = UserDefaultsValue{UserDefaultsValue::kInteger, typeCode, value, 0.0, std::string()};
}

void UserDefaults::SetFloat(const std::string& key, double value, char typeCode)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    m_Entries[key] = UserDefaultsValue{UserDefaultsValue::kFloat, typeCode, 0, value, std::string()};
}

void UserDefaults::SetString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    m_Entries[key] = UserDefaultsValue{UserDefaultsValue::kString, 0, 0, 0.0, value};
}

std::optional<UserDefaultsValue> UserDefaults::ValueForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    const auto found = m_Entries.find(key);
    if (found == m_Entries.end())
        return std::nullopt;
    return found->second;
}

void UserDefaults::RemoveObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    m_Entries.erase(key);
}

std::vector<std::string> UserDefaults::GetLoadProblems()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    return m_LoadProblems;
}

bool UserDefaults::Synchronize()
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        LoadIfNeeded();
        text = Serialize(m_Entries);
    }
    // One writer at a time, so two synchronizes never interleave their temporary files.
    static std::mutex s_WriteMutex;
    std::lock_guard<std::mutex> writeLock(s_WriteMutex);
    if (m_Path.empty())
    {
        ErrorString("User defaults cannot be saved: the application has no Library folder.");
        return false;
    }
    const std::filesystem::path target(m_Path);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    std::string temporary = m_Path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        ErrorString(("User defaults '" + m_Path + "' cannot be saved: " + std::strerror(errno)).c_str());
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        ErrorString(("User defaults '" + m_Path + "' cannot be saved: " + std::strerror(errno)).c_str());
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

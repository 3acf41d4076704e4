/*
 * Keeps typed values in a map and carries them to and from a file of one JSON object per line.
 * Access to the map goes through m_Mutex and LoadIfNeeded, so the file is read before the first
 * lookup or change. Reading runs from Parse through ParseLine, which feeds a line to a LineHandler
 * and picks the entry out of its fields; Serialize makes the reverse text. Synchronize takes that
 * text under m_Mutex, then does its disk work under a separate lock shared by all stores.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "Platform/System/PlatformExecutablePath.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Utilities/LogAssert.h"

#include <rapidjson/reader.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <unistd.h>

namespace
{
// In-situ SAX parsing keeps the reader off its internal stack; numbers are read at normal
// precision (floats are written as exact hexadecimal text instead). Lines are written by
// AppendJSONString below, which needs no stack either.
constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNanAndInfFlag;

std::string StandardPath()
{
    const std::string library = VorunLibraryPath().c_str();
    // Without a Library folder the path stays empty: such a store works in memory only, since
    // LoadIfNeeded finds nothing to read and Synchronize fails.
    if (library.empty())
        return std::string();
    char executable[PATH_MAX];
    std::string name = "vorun";
    if (Platform::GetExecutablePath(executable, sizeof(executable)))
        name = std::filesystem::path(executable).filename().string();
    return library + "/Preferences/" + name + ".json";
}

std::string Problem(size_t line, const char* reason) { return "line " + std::to_string(line) + ": " + reason; }

// The members of one line: a flat object whose values are strings or numbers.
class LineHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LineHandler>
{
  public:
    // These values index m_Fields, whose size is kString + 1, so kString must stay the last one.
    enum Member
    {
        kOther,
        kKey,
        kType,
        kInteger,
        kFloat,
        kString,
    };
    // `present` tells a missing member from one holding zero or an empty string. A whole number
    // sets both isInteger and isNumber; a fractional one sets isNumber alone.
    struct Field
    {
        bool present = false;
        bool isText = false;
        bool isInteger = false;
        bool isNumber = false;
        std::string text;
        int64_t integer = 0;
        double number = 0.0;
    };

    // Only the outermost object is accepted: a nested one raises the depth to 2, and the false
    // returned here makes the reader stop with an error.
    bool StartObject() { return ++m_Depth == 1; }
    bool EndObject(rapidjson::SizeType) { return --m_Depth == 0; }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        const std::string name(text, length);
        // Unknown names share kOther, which ParseLine does not look at, so extra members are
        // tolerated as long as their values are strings or numbers.
        m_Current = name == "key"       ? kKey
                    : name == "type"    ? kType
                    : name == "integer" ? kInteger
                    : name == "float"   ? kFloat
                    : name == "string"  ? kString
                                        : kOther;
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        Field& field = Begin();
        field.isText = true;
        field.text.assign(text, length);
        return true;
    }
    bool Int64(int64_t value) { return Integer(value, static_cast<double>(value)); }
    bool Uint64(uint64_t value) { return Integer(static_cast<int64_t>(value), static_cast<double>(value)); }
    bool Int(int value) { return Int64(value); }
    bool Uint(unsigned value) { return Int64(value); }
    bool Double(double value)
    {
        Field& field = Begin();
        field.isNumber = true;
        field.number = value;
        return true;
    }
    // Anything else (null, booleans, arrays, nested objects) fails the line.
    bool Default() { return false; }

    const Field& Get(Member member) const { return m_Fields[member]; }

  private:
    // Starts the current member's field from scratch, so when a name occurs twice in a line the
    // later value replaces the earlier one whole, with no flags left over.
    Field& Begin()
    {
        Field& field = m_Fields[m_Current];
        field = Field();
        field.present = true;
        return field;
    }
    bool Integer(int64_t value, double number)
    {
        Field& field = Begin();
        field.isInteger = field.isNumber = true;
        field.integer = value;
        field.number = number;
        return true;
    }

    int m_Depth = 0;
    Member m_Current = kOther;
    Field m_Fields[kString + 1];
};

// A JSON string of the bytes: quotes, backslashes and control characters escaped, every other
// byte as it is (the reader takes bytes that are not UTF-8 unchanged).
void AppendJSONString(std::string& out, const std::string& bytes)
{
    out.push_back('"');
    for (const char c : bytes)
    {
        if (c == '"' || c == '\\')
        {
            out.push_back('\\');
            out.push_back(c);
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        }
        else
            out.push_back(c);
    }
    out.push_back('"');
}

// A float as exact hexadecimal text ("1.8p+1", "-inf", "nan").
std::string FloatText(double value)
{
    char buffer[64];
    // The shortest hexadecimal form that reads back exactly has at most 22 characters for a
    // double, as in "-1.fffffffffffffp+1023", so the buffer suffices.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::hex);
    return std::string(buffer, result.ptr);
}

bool ParseFloatText(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value, std::chars_format::hex);
    // The whole text must be a number: "1p-1" gives 0.5, while "1p-1x", "0x1p-1" and empty text
    // are refused.
    return result.ec == std::errc() && result.ptr == end;
}

// The entry of one line, or the reason it cannot be read.
const char* ParseLine(const char* text, size_t size, std::string& key, UserDefaultsValue& value)
{
    // The in-situ reader decodes strings inside its buffer, so it works on a copy; the string's
    // terminating NUL marks the end for it.
    std::string line(text, size);
    LineHandler handler;
    rapidjson::InsituStringStream stream(line.data());
    rapidjson::Reader reader;
    // In situ the reader stops at the first NUL, which no line of ours holds unescaped.
    if (std::memchr(line.data(), '\0', line.size()) != nullptr || reader.Parse<kParseFlags>(stream, handler).IsError())
        return "not a JSON object";
    const LineHandler::Field& keyField = handler.Get(LineHandler::kKey);
    if (!keyField.present || !keyField.isText)
        return "no key";
    key = keyField.text;
    const LineHandler::Field& type = handler.Get(LineHandler::kType);
    if (type.present && (!type.isText || type.text.size() != 1))
        return "bad type code";
    // Members are tried in the order integer, float, string, and the first one present decides: a
    // line with a bad integer fails even if it also has a string.
    if (const LineHandler::Field& integer = handler.Get(LineHandler::kInteger); integer.present)
    {
        if (!integer.isInteger)
            return "bad integer";
        value.kind = UserDefaultsValue::kInteger;
        value.integer = integer.integer;
        value.typeCode = type.present ? type.text[0] : 'q';
        return nullptr;
    }
    if (const LineHandler::Field& number = handler.Get(LineHandler::kFloat); number.present)
    {
        value.kind = UserDefaultsValue::kFloat;
        // A whole number is accepted too: "float":3 gives 3.0, because LineHandler::Integer fills
        // the number member as well.
        if (number.isNumber)
            value.number = number.number;
        else if (!number.isText || !ParseFloatText(number.text, value.number))
            return "bad float";
        value.typeCode = type.present ? type.text[0] : 'd';
        return nullptr;
    }
    if (const LineHandler::Field& string = handler.Get(LineHandler::kString); string.present)
    {
        if (!string.isText)
            return "bad string";
        value.kind = UserDefaultsValue::kString;
        value.typeCode = 0;
        value.text = string.text;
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
        out += "{\"key\":";
        AppendJSONString(out, key);
        switch (value.kind)
        {
        case UserDefaultsValue::kInteger:
            out += ",\"integer\":" + std::to_string(value.integer) + ",\"type\":";
            AppendJSONString(out, std::string(1, value.typeCode));
            break;
        case UserDefaultsValue::kFloat:
            out += ",\"float\":";
            AppendJSONString(out, FloatText(value.number));
            out += ",\"type\":";
            AppendJSONString(out, std::string(1, value.typeCode));
            break;
        case UserDefaultsValue::kString:
            out += ",\"string\":";
            AppendJSONString(out, value.text);
            break;
        }
        out += "}\n";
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
        // The last line may lack its newline and then ends at size; start becomes size + 1 below,
        // which ends the loop.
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

// The caller must hold m_Mutex, which is not recursive: nothing run by ErrorString below may call
// back into the same store.
void UserDefaults::LoadIfNeeded()
{
    if (m_Loaded)
        return;
    // Set before the file is opened, so a missing or unreadable file is not tried again on each
    // access, only after Reload.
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
        m_LoadProblems.emplace_back("the file could not be read completely");
    Parse(text.data(), text.size(), m_Entries, m_LoadProblems);
    for (const std::string& problem : m_LoadProblems)
        ErrorString(("User defaults '" + m_Path + "': " + problem + "; the entry is skipped.").c_str());
}

void UserDefaults::Reload()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Only the flag changes; the next access empties the map and rereads, so changes not yet
    // synchronized are lost.
    m_Loaded = false;
}

void UserDefaults::SetInteger(const std::string& key, int64_t value, char typeCode)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Loading must come first: a later load clears the map and would drop the new value. The same
    // holds for the other setters and the removal.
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
    // The error is not looked at here: without the folder mkstemp fails next, and that failure is
    // reported.
    std::filesystem::create_directories(target.parent_path(), error);
    // The temporary file sits beside the target because rename replaces a file in one step only
    // within one file system; mkstemp puts the chosen name into this string, which rename and
    // unlink then use.
    std::string temporary = m_Path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        ErrorString(("User defaults '" + m_Path + "' cannot be saved: " + std::strerror(errno)).c_str());
        return false;
    }
    // fsync comes before the rename so that the new name does not point at data still missing from
    // the disk after a crash.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Outside the chain above, so the descriptor is closed even when writing failed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        ErrorString(("User defaults '" + m_Path + "' cannot be saved: " + std::strerror(errno)).c_str());
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

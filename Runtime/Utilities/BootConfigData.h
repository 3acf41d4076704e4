#pragma once
// The boot configuration: keys with lists of text values, read from "boot.config" and the
// command line before the engine's subsystems start. It exists before the memory manager is set
// up, so its nodes come from the system heap. Filled once on the main thread before other threads
// exist; read-only afterwards. Keys compare with ASCII case folding.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

class BootConfigData
{
  public:
    constexpr BootConfigData() = default;
    ~BootConfigData() { Clear(); }
    BootConfigData(const BootConfigData&) = delete;
    BootConfigData& operator=(const BootConfigData&) = delete;

    void Clear();
    // Finds or adds the key (new keys go last) and appends the value unless it is null.
    void Append(const char* key, const char* value);
    // Like Append, but drops the key's earlier values first.
    void Set(const char* key, const char* value);
    bool HasKey(const char* key) const;
    // The index-th value (0 first), or null when the key is absent or has fewer values.
    const char* GetValue(const char* key, int32_t index = 0) const;
    int32_t GetValueCount(const char* key) const;

    // The argument list excludes the program name; null entries read as empty texts.
    //
    // "-key" (a minus followed by anything but a digit) sets the key without the minus, dropping
    // the values the file gave it; every other argument is a value of the most recent key, or of
    // the empty key "" before the first one.
    void InitFromArguments(const char* const* arguments, int32_t count);
    // Clears the store, adds the lines of the text, then the arguments. Each line is
    // `key = value`: blanks and tabs around the key and the value are dropped, inner ones kept,
    // and a key repeated on several lines collects its values in order. A line without "=" is a
    // key with an empty value. Lines end at "\n", "\r", vertical tab, form feed or a NUL byte, so
    // CR LF endings and stray NULs leave no control characters in keys or values.
    void InitFromText(const char* const* arguments, int32_t count, const char* text);
    void InitFromText(const char* const* arguments, int32_t count, const char* text, size_t length);
    // Formats the path printf style, reads the whole file and runs InitFromText, through the
    // reader the file system installs when it is created. False, with the store untouched, when
    // the file cannot be opened, measured or read, the path is too long, or no reader is there.
    bool InitFromFile(const char* const* arguments, int32_t count, const char* pathFormat, ...)
        __attribute__((format(printf, 4, 5)));
    using FileReader = bool (*)(BootConfigData& store, const char* const* arguments, int32_t count,
                                const char* pathFormat, va_list formatArguments);
    static void SetFileReader(FileReader reader);

  private:
    struct ValueNode;
    struct KeyNode;

    KeyNode* FindKey(const char* key, size_t length) const;
    // Null when the system heap refuses the node.
    KeyNode* FindOrCreateKey(const char* key, size_t length);
    static void AppendValue(KeyNode* node, const char* value, size_t length);
    static void RemoveValues(KeyNode* node);
    void AddTextLines(const char* text, size_t length);
    void AddArguments(const char* const* arguments, int32_t count);

    KeyNode* m_FirstKey = nullptr;
    KeyNode* m_LastKey = nullptr;
};

// The process's one store.
BootConfigData& GetBootConfigData();

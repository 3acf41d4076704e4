/*
 * Holds boot settings as a linked list of keys, each with its own linked list of text values, in
 * the order they were added. Text lines and Append add to a key's values, while Set and a key
 * given as an argument replace them. The Init functions clear the data and read the text before
 * the arguments, so the command line overrides the text. Memory comes from the platform's system
 * heap, and a key or value whose allocation fails is left out without a report.
 */
#include "Runtime/Utilities/BootConfigData.h"

#include "Platform/System/PlatformSystemHeap.h"

#include <cstring>
#include <new>

// Each node is one allocation with its text inline after the record.
struct BootConfigData::ValueNode
{
    ValueNode* next;
    // The first character of the text; the allocation runs on past the end of the struct to hold
    // the rest.
    char text[1];
};

struct BootConfigData::KeyNode
{
    KeyNode* next;
    ValueNode* firstValue;
    // Appending stays constant-time however many lines repeat a key.
    ValueNode* lastValue;
    size_t keyLength;
    char key[1];
};

namespace
{
BootConfigData::FileReader g_FileReader = nullptr;

// Folds only A to Z, independent of the locale; bytes outside ASCII must match exactly.
constexpr unsigned char FoldAsciiCase(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool KeysEqual(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (FoldAsciiCase(static_cast<unsigned char>(a[i])) != FoldAsciiCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The white space other than blank and tab, and NUL, which a C text could not carry past.
constexpr bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0'; }

// Allocates a node record followed by `length` characters and a terminator; null on failure.
template <typename Node> Node* AllocateNode(size_t textOffset, size_t length)
{
    // Without this check a huge length would wrap the sum below and give a block too small for the
    // copy. The text starts at textOffset, so with an offset of 8 a two-character text takes 8 + 2
    // + 1 = 11 bytes.
    if (length > SIZE_MAX - textOffset - 1)
        return nullptr;
    return static_cast<Node*>(Platform::SystemMalloc(textOffset + length + 1));
}

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }
} // namespace

void BootConfigData::Clear()
{
    KeyNode* key = m_FirstKey;
    while (key != nullptr)
    {
        // Read before the node is freed, since the link lives inside it.
        KeyNode* next = key->next;
        RemoveValues(key);
        Platform::SystemFree(key);
        key = next;
    }
    m_FirstKey = nullptr;
    m_LastKey = nullptr;
}

BootConfigData::KeyNode* BootConfigData::FindKey(const char* key, size_t length) const
{
    for (KeyNode* node = m_FirstKey; node != nullptr; node = node->next)
    {
        // Comparing lengths first keeps KeysEqual within both texts, and the key passed in needs
        // no terminator.
        if (node->keyLength == length && KeysEqual(node->key, key, length))
            return node;
    }
    return nullptr;
}

// Returns null only when a new node can not be allocated. A new key has no values yet, and an
// existing one keeps the spelling it was first added with.
BootConfigData::KeyNode* BootConfigData::FindOrCreateKey(const char* key, size_t length)
{
    if (KeyNode* found = FindKey(key, length))
        return found;
    KeyNode* node = AllocateNode<KeyNode>(offsetof(KeyNode, key), length);
    if (node == nullptr)
        return nullptr;
    node->next = nullptr;
    node->firstValue = nullptr;
    node->lastValue = nullptr;
    node->keyLength = length;
    std::memcpy(node->key, key, length);
    // The source may be a slice of a larger text, so the terminator is written here and not
    // copied.
    node->key[length] = '\0';
    if (m_LastKey != nullptr)
        m_LastKey->next = node;
    else
        m_FirstKey = node;
    m_LastKey = node;
    return node;
}

void BootConfigData::AppendValue(KeyNode* node, const char* value, size_t length)
{
    ValueNode* valueNode = AllocateNode<ValueNode>(offsetof(ValueNode, text), length);
    if (valueNode == nullptr)
        return;
    valueNode->next = nullptr;
    std::memcpy(valueNode->text, value, length);
    valueNode->text[length] = '\0';
    if (node->lastValue != nullptr)
        node->lastValue->next = valueNode;
    else
        node->firstValue = valueNode;
    node->lastValue = valueNode;
}

void BootConfigData::RemoveValues(KeyNode* node)
{
    ValueNode* value = node->firstValue;
    while (value != nullptr)
    {
        ValueNode* next = value->next;
        Platform::SystemFree(value);
        value = next;
    }
    // Both ends are reset, because AppendValue would otherwise link the next value to a freed
    // node. The key itself stays and HasKey still finds it.
    node->firstValue = nullptr;
    node->lastValue = nullptr;
}

// A null key means the empty key. A null value creates the key without adding a value, which
// differs from adding an empty text.
void BootConfigData::Append(const char* key, const char* value)
{
    key = TextOrEmpty(key);
    KeyNode* node = FindOrCreateKey(key, std::strlen(key));
    if (node != nullptr && value != nullptr)
        AppendValue(node, value, std::strlen(value));
}

void BootConfigData::Set(const char* key, const char* value)
{
    key = TextOrEmpty(key);
    KeyNode* node = FindOrCreateKey(key, std::strlen(key));
    if (node == nullptr)
        return;
    // The old values are freed before the new one is copied, so value must not point at a text
    // that GetValue returned for this key.
    RemoveValues(node);
    if (value != nullptr)
        AppendValue(node, value, std::strlen(value));
}

bool BootConfigData::HasKey(const char* key) const
{
    key = TextOrEmpty(key);
    return FindKey(key, std::strlen(key)) != nullptr;
}

// Index 0 is the first value added. The result is null for an unknown key, a negative index or one
// past the last value. The text belongs to the node and is valid until the key's values are
// replaced or the data is cleared.
const char* BootConfigData::GetValue(const char* key, int32_t index) const
{
    key = TextOrEmpty(key);
    const KeyNode* node = FindKey(key, std::strlen(key));
    if (node == nullptr || index < 0)
        return nullptr;
    const ValueNode* value = node->firstValue;
    for (; value != nullptr && index > 0; --index)
        value = value->next;
    return value != nullptr ? value->text : nullptr;
}

int32_t BootConfigData::GetValueCount(const char* key) const
{
    key = TextOrEmpty(key);
    const KeyNode* node = FindKey(key, std::strlen(key));
    int32_t count = 0;
    for (const ValueNode* value = node != nullptr ? node->firstValue : nullptr; value != nullptr; value = value->next)
        ++count;
    return count;
}

// Splits text into "key = value" lines. " mode = a b " gives key "mode" with value "a b", since
// only the blanks at the ends are trimmed. "a=b=c" gives "a" with "b=c", because the first equals
// sign ends the key, and "=x" files x under the empty key. A repeated key collects one value per
// line.
void BootConfigData::AddTextLines(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length)
    {
        // White space before a key, empty lines included.
        if (IsSpaceOrTab(text[i]) || IsLineEnd(text[i]))
        {
            ++i;
            continue;
        }

        const size_t keyStart = i;
        while (i < length && text[i] != '=' && !IsLineEnd(text[i]))
            ++i;
        size_t keyEnd = i;
        while (keyEnd > keyStart && IsSpaceOrTab(text[keyEnd - 1]))
            --keyEnd;

        // A line without an equals sign keeps this empty range, so its key gets one empty value.
        size_t valueStart = i;
        size_t valueEnd = i;
        if (i < length && text[i] == '=')
        {
            ++i;
            while (i < length && IsSpaceOrTab(text[i]))
                ++i;
            valueStart = i;
            while (i < length && !IsLineEnd(text[i]))
                ++i;
            valueEnd = i;
            while (valueEnd > valueStart && IsSpaceOrTab(text[valueEnd - 1]))
                --valueEnd;
        }

        if (KeyNode* node = FindOrCreateKey(text + keyStart, keyEnd - keyStart))
            AppendValue(node, text + valueStart, valueEnd - valueStart);
    }
}

// Arguments that start with a dash name a key, and those after it become its values. For "-mode
// fast -offset -5" the key "mode" gets "fast" and "offset" gets "-5".
void BootConfigData::AddArguments(const char* const* arguments, int32_t count)
{
    if (arguments == nullptr)
        return;
    KeyNode* currentKey = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const char* argument = TextOrEmpty(arguments[i]);
        const char next = argument[0] == '-' ? argument[1] : '\0';
        // A dash alone or before a digit is a value, so negative numbers pass through. Only one
        // dash is removed: "--log" becomes the key "-log".
        if (argument[0] == '-' && next != '\0' && !(next >= '0' && next <= '9'))
        {
            currentKey = FindOrCreateKey(argument + 1, std::strlen(argument + 1));
            // The last use of a key wins: "-a 1 -a 2" leaves only "2", while "-a 1 2" keeps both.
            // A key with nothing after it ends up present but without values.
            if (currentKey != nullptr)
                RemoveValues(currentKey);
            continue;
        }
        // Values ahead of the first key go to the empty key, after any that the text put there.
        if (currentKey == nullptr)
            currentKey = FindOrCreateKey("", 0);
        if (currentKey != nullptr)
            AppendValue(currentKey, argument, std::strlen(argument));
    }
}

void BootConfigData::InitFromArguments(const char* const* arguments, int32_t count)
{
    Clear();
    AddArguments(arguments, count);
}

void BootConfigData::InitFromText(const char* const* arguments, int32_t count, const char* text)
{
    InitFromText(arguments, count, text, text != nullptr ? std::strlen(text) : 0);
}

// Takes an explicit length, so the text needs no terminator, and a NUL inside it ends a line
// instead of the whole input.
void BootConfigData::InitFromText(const char* const* arguments, int32_t count, const char* text, size_t length)
{
    Clear();
    if (text != nullptr)
        AddTextLines(text, length);
    AddArguments(arguments, count);
}

namespace
{
// Constant-initialised, so static initialisers may already fill or read it.
constinit BootConfigData g_BootConfigData;
} // namespace

BootConfigData& GetBootConfigData() { return g_BootConfigData; }

bool BootConfigData::InitFromFile(const char* const* arguments, int32_t count, const char* pathFormat, ...)
{
    // Without a reader the current data is left untouched, unlike in the other Init functions.
    if (g_FileReader == nullptr)
        return false;
    va_list formatArguments;
    va_start(formatArguments, pathFormat);
    // The reader gets this object and the arguments as well as the path, so filling the data is
    // its task; its result is passed on as it is.
    const bool read = g_FileReader(*this, arguments, count, pathFormat, formatArguments);
    va_end(formatArguments);
    return read;
}

void BootConfigData::SetFileReader(FileReader reader) { g_FileReader = reader; }

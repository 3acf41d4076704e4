#pragma once
// The tracker's small JSON reader and writer over the class library's containers: objects are
// dictionaries from text to value, arrays lists of values, strings texts, numbers boxed int64 (no
// point) or double, the keywords boxed booleans and null. The reader goes by characters with one
// token of look-ahead; malformed input gives null or raises a class-library error, and nesting
// deeper than kMaxDepth raises System.FormatException instead of exhausting the stack.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibStringBuilder.h"
#include "Platform/Torvic/ClassLibrary/CorlibStringReader.h"

#include <cstdint>

namespace Managed
{
struct TrackerJson : System::Object
{
    static constexpr int32_t kMaxDepth = 512;

    enum class Token : int32_t
    {
        None = 0,
        ObjectOpen = 1,
        ObjectClose = 2,
        ArrayOpen = 3,
        ArrayClose = 4,
        Colon = 5,
        Comma = 6,
        String = 7,
        Number = 8,
        True = 9,
        False = 10,
        Null = 11,
    };

    struct Parser : System::Object
    {
        System::IO::StringReader* json;
        int32_t depth;

        void Construct(TorvicString* text);
        void Dispose();
        System::Object* ParseValue();
        System::Object* ParseByToken(Token token);
        System::Object* ParseObject();
        System::Object* ParseArray();
        TorvicString* ParseString();
        System::Object* ParseNumber();
        Token NextToken();

      private:
        // The next unit, or System.OverflowException at the end (as converting -1 to a char does).
        char16_t PeekChar();
        char16_t TakeChar();
        bool AtEnd();
        void SkipWhitespace();
        TorvicString* NextWord();
        void Enter();
        // An object's or array's run of items up to `close`: null when an item or the text ends it
        // early (`item` answers false for a malformed one).
        template <class Item> System::Object* ParseContainer(Token close, System::Object* container, Item item);
    };

    struct Serializer : System::Object
    {
        System::Text::StringBuilder* builder;

        void Construct();
        void WriteValue(System::Object* value);
        void WriteString(TorvicString* text);

      private:
        bool WriteList(System::Object* value);
        bool WriteDictionary(System::Object* value);
        bool WriteNumber(System::Object* value);
        void WriteBoxedElements(TorvicClass* elementClass, const uint8_t* elements, int32_t count, int32_t size);
        void Append(const char* text);
    };

    // Null for a null text; errors of the parse propagate (the parser is disposed in every case).
    static System::Object* Deserialize(TorvicString* text);
    static TorvicString* Serialize(System::Object* value);
};
} // namespace Managed

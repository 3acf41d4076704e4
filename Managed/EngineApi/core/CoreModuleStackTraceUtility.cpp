/*
 * Builds and rewrites the text of managed stack traces. FormatStackFrames turns a captured trace
 * into one line per usable frame; it serves both capture methods and
 * ExtractStringFromExceptionInternal, which puts the traces of an exception chain in front of the
 * current stack. PostprocessStacktrace works on text alone: it splits the text into lines, drops
 * some and rewrites the rest into the same "(at file:line)" form. The shared state is projectRoot,
 * stored by SetProjectFolder with forward slashes and cut from paths by the formatter and the
 * postprocessor, so it must be set before they run.
 */
#include "Managed/EngineApi/core/CoreModuleStackTraceUtility.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Managed::VorunEngine
{
namespace
{
using StackText = std::u16string;
using TextView = std::u16string_view;

constexpr TextView kNamespaceSeparator = u".";
constexpr TextView kMemberSeparator = u":";
constexpr TextView kOpeningBracket = u"(";
constexpr TextView kClosingBracket = u")";
constexpr TextView kParameterSeparator = u", ";
constexpr TextView kFileReferenceOpener = u" (at ";
constexpr TextView kLineTerminator = u"\n";
constexpr TextView kMessageSeparator = u": ";
constexpr TextView kInnerLevelPrefix = u" ---> ";

// Frames of the logging classes keep their names but not their files.
struct ExcludedFrame
{
    const char16_t* nameSpace;
    const char16_t* className;
    const char16_t* methodName;
};
constexpr ExcludedFrame kExcludedFrames[] = {
    {u"VorunEngine", u"Debug", nullptr},           {u"VorunEngine", u"ScriptLogger", nullptr},
    {u"VorunEngine", u"DebugLogHandler", nullptr}, {u"VorunEngine.Assertions", u"Assert", nullptr},
    {u"VorunEngine", u"MonoBehaviour", u"print"},
};

// Runtime frames, in the runtime's form and in the formatter's.
constexpr TextView kRuntimeInternalPrefixes[] = {
    u"at System.Reflection.", u"at System.Delegate:", u"at System.MulticastDelegate:",
    u"System.Reflection.",    u"System.Delegate:",    u"System.MulticastDelegate:",
};

constexpr TextView kSkipPrefix = u"(runtime wrapper)";
constexpr TextView kStopPrefix = u"--- End of managed stack ---";
// The leading space belongs to the marker, so cutting here leaves no trailing blank.
constexpr TextView kCutMarker = u" [0x";
// Looked for anywhere in a line, so they match with or without a leading "at ".
constexpr TextView kDropMarkers[] = {u"VorunEngine.StackTraceUtility:", u"System.Diagnostics.StackTrace:",
                                     u"VorunEngine.DebugLogHandler:Internal_Log"};
constexpr TextView kGenericOpener = u"<";
constexpr TextView kBlockOpener = u"[0x";
constexpr TextView kBlockCloser = u"]";
constexpr TextView kThreeCharacterPrefix = u"at ";
constexpr TextView kRemovalText = u" in <unknown>:0";
// Five characters: the runtime's " in " after the offset block is taken out.
constexpr TextView kFileMarker = u"  in ";
constexpr TextView kPathTextFrom = u"\\";
constexpr TextView kPathTextTo = u"/";

const char kNullExceptionMessage[] = "ExtractStringFromExceptionInternal called with null exception";
const char kNotAnExceptionMessage[] = "ExtractStringFromExceptionInternal called with an object that is no exception";

// Null gives an empty view, which lets callers treat a null string and an empty one alike. The
// view does not own the characters and must not outlive the string.
TextView View(const TorvicString* string)
{
    return string != nullptr ? TextView(string->chars, static_cast<size_t>(string->length)) : TextView();
}

// Throws on a failed allocation, so callers can use the result without a null check.
TorvicString* NewString(TextView text)
{
    TorvicString* string = torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
    if (string == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return string;
}

// Widens byte by byte, which is exact for ASCII text only.
StackText Ascii(const char* text) { return StackText(text, text + std::strlen(text)); }

void ReplaceAll(StackText& text, TextView from, TextView to)
{
    // An empty search text matches at every position, so the loop below would not end.
    if (from.empty())
        return;
    // Resumes behind the inserted text, so a replacement is not searched again. Removing "ab" from
    // "aabb" therefore leaves "ab": the search goes on at index 1 and misses the pair formed by
    // the gap closing.
    for (size_t at = text.find(from); at != StackText::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

TextView Trim(TextView text)
{
    // Carriage return is included, so lines split at "\n" lose the rest of a "\r\n" ending too.
    auto space = [](char16_t c)
    { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names are compared whole. A rule without a method name covers the entire class, while
// MonoBehaviour is matched only for print, so its other methods keep their file reference.
bool IsExcluded(const TorvicClass* klass, const TorvicMethod* method)
{
    const StackText nameSpace = Ascii(klass->namespaze != nullptr ? klass->namespaze : "");
    const StackText className = Ascii(klass->name);
    const StackText methodName = Ascii(method->name);
    for (const ExcludedFrame& rule : kExcludedFrames)
        if (nameSpace == rule.nameSpace && className == rule.className &&
            (rule.methodName == nullptr || methodName == rule.methodName))
            return true;
    return false;
}

bool IsRuntimeInternal(TextView line)
{
    for (TextView prefix : kRuntimeInternalPrefixes)
        if (line.starts_with(prefix))
            return true;
    return false;
}

System::Exception* AsException(System::Object* object)
{
    // The null test must come first, because the class is read from the object itself.
    if (object == nullptr || !torvic_class_is_subclass_of(object->klass, TorvicClassOf<System::Exception>(), false))
        return nullptr;
    return reinterpret_cast<System::Exception*>(object);
}
} // namespace

void StackTraceUtility::InitializeStatics() { projectRoot = torvic_string_empty(); }

void StackTraceUtility::SetProjectFolder(TorvicString* folder)
{
    // Runs the static constructor before the write; if it ran later, InitializeStatics would reset
    // the folder to the empty string.
    torvic_class_init(TorvicClassOf<StackTraceUtility>());
    if (folder == nullptr || folder->length == 0)
    {
        // Null and empty are stored as they are; View turns both into an empty root, which
        // switches the cutting of paths off.
        projectRoot = folder;
        return;
    }
    StackText root(View(folder));
    // Stored with forward slashes because paths are converted the same way before they are
    // compared with it.
    ReplaceAll(root, kPathTextFrom, kPathTextTo);
    projectRoot = NewString(root);
}

TorvicString* StackTraceUtility::CaptureStackTrace()
{
    return FormatStackFrames(System::Diagnostics::StackTrace::New(1, true));
}

// Without its own frame: an entry logged outside managed code gets an empty trace.
TorvicString* StackTraceUtility::ExtractStackTrace()
{
    return FormatStackFrames(System::Diagnostics::StackTrace::New(1, true));
}

// Writes lines such as "Game.Player:Hit(Int32, String) (at Assets/Player.cs:12)", each ended by a
// newline. Frames without a method or a declaring type are left out, so there can be fewer lines
// than frames, and a trace with no usable frame gives an empty string.
TorvicString* StackTraceUtility::FormatStackFrames(System::Diagnostics::StackTrace* trace)
{
    torvic_class_init(TorvicClassOf<StackTraceUtility>());
    if (trace == nullptr)
        TorvicRaiseNullReference();
    const TextView root = View(projectRoot);
    StackText text;
    text.reserve(255);
    const int32_t count = trace->get_FrameCount();
    for (int32_t i = 0; i < count; ++i)
    {
        System::Diagnostics::StackFrame* frame = trace->GetFrame(i);
        System::Reflection::MethodInfo* method = frame != nullptr ? frame->GetMethod() : nullptr;
        if (method == nullptr)
            continue;
        System::Type* declaringType = method->get_DeclaringType();
        if (declaringType == nullptr)
            continue;
        const TorvicClass* klass = declaringType->_impl;
        if (klass->namespaze != nullptr && klass->namespaze[0] != '\0')
        {
            text += Ascii(klass->namespaze);
            text += kNamespaceSeparator;
        }
        text += Ascii(klass->name);
        text += kMemberSeparator;
        text += View(method->get_Name());
        text += kOpeningBracket;
        TorvicArrayOf<System::Reflection::ParameterInfo*>* parameters = method->GetParameters();
        const int32_t parameterCount = TorvicArrayLength(parameters);
        for (int32_t p = 0; p < parameterCount; ++p)
        {
            if (p != 0)
                text += kParameterSeparator;
            text += View(TorvicArrayAt(parameters, p)->get_ParameterType()->get_Name());
        }
        text += kClosingBracket;
        TorvicString* file = frame->GetFileName();
        // The file part is left out when the frame knows no file or belongs to a logging class;
        // the method part is already written by then.
        if (file != nullptr && !IsExcluded(klass, method->_method))
        {
            StackText name(View(file));
            StackText replaced(name);
            ReplaceAll(replaced, kPathTextFrom, kPathTextTo);
            // The comparison uses the converted copy, but the cut is made in the original. That
            // works because one backslash becomes one slash, so both have the same length and the
            // root's size fits either. The rest of the path keeps its own separators.
            if (!root.empty() && TextView(replaced).starts_with(root))
                name.erase(0, root.size());
            text += kFileReferenceOpener;
            text += name;
            text += kMemberSeparator;
            text += Ascii(std::to_string(frame->GetFileLineNumber()).c_str());
            text += kClosingBracket;
        }
        text += kLineTerminator;
    }
    return NewString(text);
}

bool StackTraceUtility::IsRuntimeInternalLine(System::Object* line)
{
    if (line == nullptr)
        TorvicRaiseNullReference();
    // An exact class comparison is enough, as the managed string type is sealed.
    if (line->klass != TorvicClassOf<TorvicString>())
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    return IsRuntimeInternal(View(reinterpret_cast<TorvicString*>(line)));
}

// Walks from the outer exception to the innermost, putting each deeper level in front. For A with
// inner B, the trace text becomes B's trace, then " ---> A: message", then A's trace, and finally
// the current stack. The message names the innermost level, here B. Both argument checks throw
// before either output is written.
void StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exceptionObject, TorvicString*& message,
                                                           TorvicString*& stackTrace)
{
    if (exceptionObject == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), kNullExceptionMessage);
    System::Exception* exception = AsException(exceptionObject);
    if (exception == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), kNotAnExceptionMessage);

    TorvicString* outerTrace = TorvicCallVirtual<&System::Exception::get_StackTrace>(exception);
    StackText builder;
    // Only a size estimate; the text may grow beyond it.
    builder.reserve(outerTrace != nullptr ? 2 * static_cast<size_t>(outerTrace->length) : 512);
    StackText lastMessage;
    StackText accumulator;
    for (System::Exception* level = exception; level != nullptr; level = level->get_InnerException())
    {
        const TextView levelTrace = View(TorvicCallVirtual<&System::Exception::get_StackTrace>(level));
        // Empty only at the first level: a level with an inner exception leaves at least its "
        // ---> " line behind.
        if (accumulator.empty())
            accumulator = StackText(levelTrace);
        else
            accumulator = StackText(levelTrace) + StackText(kLineTerminator) + accumulator;
        StackText levelMessage = Ascii(level->klass->name);
        TorvicString* text = TorvicCallVirtual<&System::Exception::get_Message>(level);
        // A blank message leaves just the class name, without a dangling ": ". Trimming is for
        // this test only; the message is appended as it stands.
        if (!Trim(View(text)).empty())
        {
            levelMessage += kMessageSeparator;
            levelMessage += View(text);
        }
        lastMessage = levelMessage;
        if (level->get_InnerException() != nullptr)
            accumulator = StackText(kInnerLevelPrefix) + levelMessage + StackText(kLineTerminator) + accumulator;
    }
    message = NewString(lastMessage);
    builder += accumulator;
    builder += kLineTerminator;
    builder += View(FormatStackFrames(System::Diagnostics::StackTrace::New(1, true)));
    stackTrace = NewString(builder);
}

// Null gives an empty string. Otherwise the kept lines come back in order, each ended by a
// newline. For example, with root "C:/proj/", the line "at Foo.Bar () [0x00012] in C:\proj\A.cs:7"
// becomes "Foo.Bar () (at A.cs:7)".
TorvicString* StackTraceUtility::PostprocessStacktrace(TorvicString* oldString, bool stripEngineInternalInformation)
{
    torvic_class_init(TorvicClassOf<StackTraceUtility>());
    if (oldString == nullptr)
        return torvic_string_empty();
    const bool strip = stripEngineInternalInformation;
    const TextView root = View(projectRoot);
    std::vector<StackText> lines;
    const TextView all = View(oldString);
    for (size_t start = 0;;)
    {
        const size_t end = all.find(u'\n', start);
        // The last piece has no newline behind it and is still taken, so "a\n" gives "a" and an
        // empty line, which the next loop skips.
        lines.emplace_back(Trim(all.substr(start, end == TextView::npos ? TextView::npos : end - start)));
        if (end == TextView::npos)
            break;
        start = end + 1;
    }

    StackText result;
    result.reserve(all.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        StackText line = lines[i];
        if (line.empty() || line[0] == u'\n')
            continue;
        if (TextView(line).starts_with(kSkipPrefix))
            continue;
        // Ends the whole loop, so everything behind this marker is lost when stripping; without
        // stripping the line is handled like any other.
        if (strip && TextView(line).starts_with(kStopPrefix))
            break;
        // In a run of runtime frames only the last one survives, and it loses everything from its
        // offset block on, including the file. The final line of the text has no successor to
        // compare with and is not treated here.
        if (strip && i + 1 < lines.size() && IsRuntimeInternal(line))
        {
            if (IsRuntimeInternal(lines[i + 1]))
                continue;
            const size_t cut = line.find(kCutMarker);
            if (cut != StackText::npos)
                line.erase(cut);
        }
        bool dropped = false;
        // Applies with or without stripping.
        for (TextView marker : kDropMarkers)
            dropped = dropped || line.find(marker) != StackText::npos;
        if (dropped)
            continue;
        if (strip && TextView(line).starts_with(kGenericOpener) && TextView(line).ends_with(kBlockCloser))
            continue;
        // Comes after the filters above, so those see lines that may still begin with "at ".
        if (TextView(line).starts_with(kThreeCharacterPrefix))
            line.erase(0, kThreeCharacterPrefix.size());
        const size_t opener = line.find(kBlockOpener);
        if (opener != StackText::npos)
        {
            const size_t closer = line.find(kBlockCloser, opener);
            // Takes out the block with its brackets but leaves the blanks on both sides. The two
            // blanks in a row are what the file marker below looks for.
            if (closer != StackText::npos && opener < closer)
                line.erase(opener, closer - opener + 1);
        }
        // Must run before the file marker is looked up, or an unknown file would be shown as a
        // file reference.
        ReplaceAll(line, kRemovalText, u"");
        // Slashes are unified before the root is removed, since the root is stored with forward
        // slashes and would not match otherwise.
        ReplaceAll(line, kPathTextFrom, kPathTextTo);
        if (!root.empty())
            ReplaceAll(line, root, u"");
        ReplaceAll(line, u"\\", u"/");
        // Searches from the end, so the last marker in the line is taken as the start of the path.
        const size_t file = line.rfind(kFileMarker);
        if (file != StackText::npos)
        {
            // The removed marker and the inserted " (at " are both five characters long; the
            // bracket appended afterwards closes the reference at the end of the line.
            line.erase(file, 5);
            line.insert(file, kFileReferenceOpener);
            line += kClosingBracket;
        }
        result += line;
        result += kLineTerminator;
    }
    return NewString(result);
}

// Abstract and sealed together is how .NET metadata expresses a static class.
TORVIC_CLASS("VorunEngine.CoreModule.dll", StackTraceUtility, System::Object, "VorunEngine", "StackTraceUtility",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("projectRoot", &StackTraceUtility::projectRoot, kTorvicFieldPrivate);
    StaticConstructor<&StackTraceUtility::InitializeStatics>();
    Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder", kTorvicMethodPublic);
    Method<&StackTraceUtility::CaptureStackTrace>("CaptureStackTrace", kTorvicMethodPublic);
    Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace", kTorvicMethodPublic);
    Method<&StackTraceUtility::FormatStackFrames>("FormatStackFrames", kTorvicMethodPrivate);
    Method<&StackTraceUtility::IsRuntimeInternalLine>("IsRuntimeInternalLine", kTorvicMethodPrivate);
    Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal",
                                                                   kTorvicMethodPublic);
    Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace", kTorvicMethodPublic);
}
} // namespace Managed::VorunEngine

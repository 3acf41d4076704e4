/*
 * Stands in for the shader compiler by scanning source text instead of compiling it. Compile makes
 * two passes: one over lines, for #error, #warning and //@ annotations, and one over words, for
 * functions marked vertex, fragment or kernel. The library keeps function names with their types,
 * and annotations as split words. newFunctionWithName interprets those words later, when it builds
 * a function object, so an annotation may stand before or after the function it names.
 */
#include "Platform/Metal/MTLLibrary.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace
{
// The cast matters because isalnum is undefined for negative char values, which bytes above 127
// can be.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The identifier starting at `at` (empty when none), advancing past it.
std::string ReadIdentifier(const std::string& text, size_t& at)
{
    const size_t start = at;
    while (at < text.size() && IsIdentifierChar(text[at]))
        ++at;
    return text.substr(start, at - start);
}

void SkipSpace(const std::string& text, size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
}

// A return type: an identifier, possibly with a template argument list (`vec<float, 4>`).
bool SkipType(const std::string& text, size_t& at)
{
    if (ReadIdentifier(text, at).empty())
        return false;
    if (at < text.size() && text[at] == '<')
    {
        // A '<' with no closing '>' after it means this is not a type, so the candidate function
        // is dropped.
        const size_t close = text.find('>', at);
        if (close == std::string::npos)
            return false;
        at = close + 1;
    }
    return true;
}

// `vertex|fragment|kernel <type> <name> (` at a word start.
bool ReadFunctionAt(const std::string& text, size_t at, std::string& name)
{
    // The position is a copy, so a failed match does not move the caller's scan. In "vertex float4
    // main0(" it starts after "vertex", skips float4 as the type, reads main0 as the name and
    // stops at the parenthesis.
    SkipSpace(text, at);
    if (!SkipType(text, at))
        return false;
    SkipSpace(text, at);
    name = ReadIdentifier(text, at);
    SkipSpace(text, at);
    return !name.empty() && at < text.size() && text[at] == '(';
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Text that does not start with a number gives 0, not an error.
uint64_t ParseNumber(const std::string& word) { return std::strtoull(word.c_str(), nullptr, 10); }
} // namespace

MetalRef<MTLLibrary> MTLLibrary::Compile(const std::string& source, const MTLCompileOptions* options,
                                         MetalRef<NSError>& error)
{
    MetalRef<MTLLibrary> library = MetalNew<MTLLibrary>();
    library->m_Source = source;
    // Without options fast math is on.
    library->m_FastMath = options == nullptr || options->fastMathEnabled();

    std::string failure;
    std::string warning;
    size_t lineStart = 0;
    while (lineStart < source.size())
    {
        size_t lineEnd = source.find('\n', lineStart);
        // The last line may lack a newline; it then ends with the source.
        if (lineEnd == std::string::npos)
            lineEnd = source.size();
        const std::string line = source.substr(lineStart, lineEnd - lineStart);
        // Matches only at the very start of a line, so an indented #error is ignored. The first
        // one wins. Position 7 is just past "#error ", and a bare "#error" gets a default text so
        // that failure is not left empty.
        if (line.rfind("#error", 0) == 0 && failure.empty())
            failure = line.size() > 7 ? line.substr(7) : std::string("error");
        else if (line.rfind("#warning", 0) == 0 && warning.empty())
            warning = line.size() > 9 ? line.substr(9) : std::string("warning");
        else if (line.rfind("//@", 0) == 0)
        {
            std::vector<std::string> words = SplitWords(line.substr(3));
            // "//@ main0 patchType 1" is stored for function main0 with the words patchType and 1.
            // Requiring two words guarantees that words[0] of a stored annotation exists, which
            // newFunctionWithName relies on.
            if (words.size() >= 2)
            {
                Annotation annotation{words[0], {}};
                annotation.words.assign(words.begin() + 1, words.end());
                library->m_Annotations.push_back(std::move(annotation));
            }
        }
        lineStart = lineEnd + 1;
    }

    static const std::pair<const char*, MTLFunctionType> kQualifiers[] = {
        {"vertex", MTLFunctionTypeVertex}, {"fragment", MTLFunctionTypeFragment}, {"kernel", MTLFunctionTypeKernel}};
    for (size_t at = 0; at < source.size();)
    {
        // Starts only at the beginning of a word. Words are then read whole, so "my_vertex" is one
        // word and does not match vertex.
        if (!IsIdentifierChar(source[at]) || (at > 0 && IsIdentifierChar(source[at - 1])))
        {
            ++at;
            continue;
        }
        const std::string word = ReadIdentifier(source, at);
        for (const auto& [qualifier, type] : kQualifiers)
        {
            std::string name;
            if (word == qualifier && ReadFunctionAt(source, at, name))
                library->m_Functions.emplace_back(name, type);
        }
    }

    // Failure outranks a warning: the library filled so far is discarded and only the error is
    // returned.
    if (!failure.empty())
    {
        error = MetalNew<NSError>("Compilation failed", failure);
        return nullptr;
    }
    // A warning sets the error although the library is valid, so callers have to judge success by
    // the returned library.
    if (!warning.empty())
        error = MetalNew<NSError>("Compilation succeeded with warnings", warning);
    return library;
}

std::vector<std::string> MTLLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const auto& function : m_Functions)
        names.push_back(function.first);
    return names;
}

MetalRef<MTLFunction> MTLLibrary::newFunctionWithName(const std::string& name) const
{
    for (const auto& [functionName, type] : m_Functions)
    {
        // If a name occurs twice, the first function in source order is returned.
        if (functionName != name)
            continue;
        // Each call makes a new object and applies the annotations again, so two look-ups do not
        // share one.
        MetalRef<MTLFunction> function = MetalNew<MTLFunction>(name, type);
        for (const Annotation& annotation : m_Annotations)
        {
            const std::vector<std::string>& w = annotation.words;
            if (annotation.function != name)
                continue;
            // The word count is checked before the values are read. An annotation with an unknown
            // key or too few words is skipped without an error.
            if (w[0] == "patchType" && w.size() >= 2)
                function->m_PatchType = static_cast<MTLPatchType>(ParseNumber(w[1]));
            else if (w[0] == "patchControlPointCount" && w.size() >= 2)
                function->m_ControlPoints = ParseNumber(w[1]);
            else if (w[0] == "vertexAttribute" && w.size() >= 3)
                function->m_VertexAttributes.push_back(
                    {ParseNumber(w[1]), static_cast<MTLDataType>(ParseNumber(w[2])), false, false});
            else if (w[0] == "stageInput" && w.size() >= 4)
                function->m_StageInputs.push_back({ParseNumber(w[1]), static_cast<MTLDataType>(ParseNumber(w[2])),
                                                   w[3] == "patch", w[3] == "controlPoint"});
        }
        return function;
    }
    // An unknown name gives null, with no validation error.
    return nullptr;
}

/*
 * Stands in for the GL library through plain static functions, which reach their script and call
 * log through the single pointer s_Active. Lookup hands these functions out by name; each one
 * records its call first, then a query answers from the script if it has an entry and otherwise
 * goes to the real GL when forwarding is on. Script setters therefore have to run before the code
 * under test makes its queries, while the call log can be read at any time afterwards.
 */
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <cstring>

namespace
{
// Set by the constructor and read by every fake without a null check, so a driver must exist
// whenever a fake is called.
ScriptedGLDriver* s_Active = nullptr;
// Exported names answer addresses inside this block; they are compared, never called.
constexpr size_t kTokenCount = 512;
// Only the addresses matter; the bytes are neither read nor written here.
unsigned char s_Tokens[kTokenCount];
} // namespace

// The newest driver takes over from an earlier one, which does not become active again when the
// newer one is destroyed.
ScriptedGLDriver::ScriptedGLDriver() { s_Active = this; }

ScriptedGLDriver::~ScriptedGLDriver()
{
    // A driver that was already replaced must not switch off its successor.
    if (s_Active == this)
        s_Active = nullptr;
}

// Fills both ways GL reports extensions, so old and new style queries agree: {"A", "B"} gives the
// string "A B", a count of 2 and two indexed names. An empty list still counts as scripted and
// hides the real driver's extensions.
void ScriptedGLDriver::SetExtensions(std::vector<std::string> extensions)
{
    m_ExtensionsString.clear();
    for (const std::string& extension : extensions)
    {
        if (!m_ExtensionsString.empty())
            m_ExtensionsString += ' ';
        m_ExtensionsString += extension;
    }
    m_Strings[GL_EXTENSIONS] = m_ExtensionsString;
    // The count is taken before the list is moved from on the next line.
    m_Integers[GL_NUM_EXTENSIONS] = static_cast<GLint>(extensions.size());
    m_Extensions = std::move(extensions);
}

void ScriptedGLDriver::SetShaderPrecision(GLenum shaderType, GLenum precisionType, GLint rangeMin, GLint rangeMax,
                                          GLint precision)
{
    m_Precisions[{shaderType, precisionType}] = Precision{{rangeMin, rangeMax}, precision};
}

void ScriptedGLDriver::QueueErrors(const std::vector<GLenum>& errors)
{
    // Appending leaves m_NextError where it is: after two queued errors are read, a third one
    // queued now is the next answer.
    m_Errors.insert(m_Errors.end(), errors.begin(), errors.end());
}

void ScriptedGLDriver::Export(const char* name)
{
    // The map size serves as the next free index, so tokens stay distinct; exporting a name twice
    // keeps its first token. Names beyond kTokenCount are dropped and get no token.
    const size_t index = m_Exported.size();
    if (index < kTokenCount)
        m_Exported.emplace(name, index);
}

void* ScriptedGLDriver::GetToken(const char* name) const
{
    auto it = m_Exported.find(name);
    return it == m_Exported.end() ? nullptr : &s_Tokens[it->second];
}

size_t ScriptedGLDriver::CountCalls(const char* name) const
{
    size_t count = 0;
    for (const ScriptedGLCall& call : m_Calls)
        count += call.name == name ? 1 : 0;
    return count;
}

std::vector<std::string> ScriptedGLDriver::GetCallNames() const
{
    std::vector<std::string> names;
    for (const ScriptedGLCall& call : m_Calls)
        names.push_back(call.name);
    return names;
}

std::vector<int64_t> ScriptedGLDriver::GetFirstArguments(const char* name) const
{
    for (const ScriptedGLCall& call : m_Calls)
    {
        if (call.name == name)
            return call.arguments;
    }
    return {};
}

void ScriptedGLDriver::RecordOnActive(const char* name, std::vector<int64_t> arguments)
{
    // Without an active driver the call is dropped silently.
    if (s_Active != nullptr)
        s_Active->Record(name, std::move(arguments));
}

bool ScriptedGLDriver::IsActiveForwarding() { return s_Active != nullptr && s_Active->m_Forward; }

// One counter per driver serves all callers, so names do not repeat across object kinds. The
// answer without a driver is 0, which GL never generates as a name.
GLuint ScriptedGLDriver::NextGeneratedName() { return s_Active != nullptr ? s_Active->m_NextName++ : 0; }

void ScriptedGLDriver::Record(const char* name, std::vector<int64_t> arguments)
{
    m_Calls.push_back(ScriptedGLCall{name, std::move(arguments)});
}

template <typename Function> Function ScriptedGLDriver::Real(const char* name) const
{
    // Null means "do not forward", which lets each fake test the result and fall back to its own
    // default.
    return m_Forward ? reinterpret_cast<Function>(LookupGLFunction(name)) : nullptr;
}

// Order matters: a fake wins over an exported token of the same name, and a token wins over the
// real function, even when forwarding.
void* ScriptedGLDriver::Lookup(const char* name)
{
    ScriptedGLDriver* driver = s_Active;
    if (driver == nullptr || name == nullptr)
        return nullptr;
    static const std::pair<const char*, void*> fakes[] = {
        {"glGetIntegerv", reinterpret_cast<void*>(&FakeGetIntegerv)},
        {"glGetString", reinterpret_cast<void*>(&FakeGetString)},
        {"glGetStringi", reinterpret_cast<void*>(&FakeGetStringi)},
        {"glGetShaderPrecisionFormat", reinterpret_cast<void*>(&FakeGetShaderPrecisionFormat)},
        {"glGetError", reinterpret_cast<void*>(&FakeGetError)},
        {"glFlush", reinterpret_cast<void*>(&FakeFlush)},
        {"glFinish", reinterpret_cast<void*>(&FakeFinish)},
        {"glBindBuffer", reinterpret_cast<void*>(&FakeBindBuffer)},
    };
    for (const auto& fake : fakes)
    {
        if (std::strcmp(fake.first, name) == 0)
            return fake.second;
    }
    if (void* token = driver->GetToken(name))
        return token;
    return driver->m_Forward ? LookupGLFunction(name) : nullptr;
}

void GL_APIENTRY ScriptedGLDriver::FakeGetIntegerv(GLenum pname, GLint* data)
{
    ScriptedGLDriver* d = s_Active;
    d->Record("glGetIntegerv", {static_cast<int64_t>(pname)});
    // With neither a scripted value nor a real function, *data stays untouched and the caller
    // keeps whatever it stored there.
    auto it = d->m_Integers.find(pname);
    if (it != d->m_Integers.end())
        *data = it->second;
    else if (auto real = d->Real<void(GL_APIENTRY*)(GLenum, GLint*)>("glGetIntegerv"))
        real(pname, data);
}

const GLubyte* GL_APIENTRY ScriptedGLDriver::FakeGetString(GLenum name)
{
    ScriptedGLDriver* d = s_Active;
    d->Record("glGetString", {static_cast<int64_t>(name)});
    auto it = d->m_Strings.find(name);
    // The pointer refers to the driver's own string, so it is valid only until that entry is set
    // again or the driver is destroyed.
    if (it != d->m_Strings.end())
        return reinterpret_cast<const GLubyte*>(it->second.c_str());
    if (auto real = d->Real<const GLubyte*(GL_APIENTRY*)(GLenum)>("glGetString"))
        return real(name);
    return nullptr;
}

const GLubyte* GL_APIENTRY ScriptedGLDriver::FakeGetStringi(GLenum name, GLuint index)
{
    ScriptedGLDriver* d = s_Active;
    d->Record("glGetStringi", {static_cast<int64_t>(name), static_cast<int64_t>(index)});
    // Once a list is set it answers alone: an index past its end gives null rather than an entry
    // of the real driver.
    if (name == GL_EXTENSIONS && d->m_Extensions.has_value())
        return index < d->m_Extensions->size() ? reinterpret_cast<const GLubyte*>((*d->m_Extensions)[index].c_str())
                                               : nullptr;
    if (auto real = d->Real<const GLubyte*(GL_APIENTRY*)(GLenum, GLuint)>("glGetStringi"))
        return real(name, index);
    return nullptr;
}

void GL_APIENTRY ScriptedGLDriver::FakeGetShaderPrecisionFormat(GLenum shaderType, GLenum precisionType, GLint* range,
                                                                GLint* precision)
{
    ScriptedGLDriver* d = s_Active;
    d->Record("glGetShaderPrecisionFormat", {static_cast<int64_t>(shaderType), static_cast<int64_t>(precisionType)});
    // Scripted per pair of shader and precision type; an unscripted pair without forwarding leaves
    // both outputs unwritten.
    auto it = d->m_Precisions.find({shaderType, precisionType});
    if (it != d->m_Precisions.end())
    {
        range[0] = it->second.range[0];
        range[1] = it->second.range[1];
        *precision = it->second.precision;
    }
    else if (auto real = d->Real<void(GL_APIENTRY*)(GLenum, GLenum, GLint*, GLint*)>("glGetShaderPrecisionFormat"))
        real(shaderType, precisionType, range, precision);
}

GLenum GL_APIENTRY ScriptedGLDriver::FakeGetError()
{
    ScriptedGLDriver* d = s_Active;
    d->Record("glGetError", {});
    // Queued errors come out one per call ahead of any real ones, which stay pending in the
    // context until the queue is used up.
    if (d->m_NextError < d->m_Errors.size())
        return d->m_Errors[d->m_NextError++];
    if (auto real = d->Real<GLenum(GL_APIENTRY*)()>("glGetError"))
        return real();
    return GL_NO_ERROR;
}

void GL_APIENTRY ScriptedGLDriver::FakeFlush()
{
    s_Active->Record("glFlush", {});
    if (auto real = s_Active->Real<void(GL_APIENTRY*)()>("glFlush"))
        real();
}

void GL_APIENTRY ScriptedGLDriver::FakeFinish()
{
    s_Active->Record("glFinish", {});
    if (auto real = s_Active->Real<void(GL_APIENTRY*)()>("glFinish"))
        real();
}

// Recorded before it is forwarded, like the other fakes, so the log keeps the order in which the
// calls were made.
void GL_APIENTRY ScriptedGLDriver::FakeBindBuffer(GLenum target, GLuint buffer)
{
    s_Active->Record("glBindBuffer", {static_cast<int64_t>(target), static_cast<int64_t>(buffer)});
    if (auto real = s_Active->Real<void(GL_APIENTRY*)(GLenum, GLuint)>("glBindBuffer"))
        real(target, buffer);
}

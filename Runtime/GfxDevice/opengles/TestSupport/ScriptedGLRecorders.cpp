// The recorders that ScriptedGLDriver::RecordEntryPoints puts into a table: one function per
// slot, generated from the slot's type, that records the call and forwards it.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"

#include <initializer_list>
#include <tuple>
#include <type_traits>

namespace
{
// Widens any GL parameter to the one integer type the call log stores. Pointers are tested first
// because static_cast cannot turn them into integers. Floating-point values go through the
// driver's encoders, since the plain cast in the last branch would cut 0.5 down to 0.
template <typename T> int64_t ToArgument(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
    else if constexpr (std::is_same_v<T, float>)
        return ScriptedGLDriver::FloatArgument(value);
    else if constexpr (std::is_same_v<T, double>)
        return ScriptedGLDriver::DoubleArgument(value);
    else
        return static_cast<int64_t>(value);
}

enum SlotKind
{
    kPlainSlot,
    kGeneratorSlot,
    kAttributeConstantSlot,
};

// Runs at compile time, because its answer ends up in a template argument. The loop stops at the
// first difference or at the end of `a`, and the last comparison holds only when both strings
// ended together: "glGen" against "glGenX" compares '\0' with 'X' and fails.
constexpr bool SameName(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr SlotKind GetSlotKind(const char* name)
{
    for (const char* generator : {"glGenTextures", "glGenBuffers", "glGenFramebuffers", "glGenRenderbuffers",
                                  "glGenSamplers", "glGenVertexArrays"})
    {
        if (SameName(name, generator))
            return kGeneratorSlot;
    }
    return SameName(name, "glVertexAttrib4fv") ? kAttributeConstantSlot : kPlainSlot;
}

// Member is part of the type, so two slots with the same signature still get separate statics and
// a separate Call.
template <auto Member, SlotKind Kind, typename Slot> struct Recorder;

template <auto Member, SlotKind Kind, typename R, typename... Args>
struct Recorder<Member, Kind, R(GL_APIENTRY*)(Args...)>
{
    static inline R(GL_APIENTRY* real)(Args...) = nullptr;
    static inline const char* name = nullptr;

    static R GL_APIENTRY Call(Args... args)
    {
        // Braces fix the evaluation order from left to right, so the arguments are logged in GL's
        // parameter order.
        std::vector<int64_t> arguments{ToArgument(args)...};
        // The constant of a missing attribute array: its four values, after the pointer.
        if constexpr (Kind == kAttributeConstantSlot)
        {
            // The tuple gives access to the second parameter by position. It must stay under `if
            // constexpr`, because std::get<1> does not compile for slots with fewer than two
            // parameters.
            const GLfloat* values = std::get<1>(std::tuple<Args...>(args...));
            for (int i = 0; i < 4; ++i)
                arguments.push_back(ScriptedGLDriver::FloatArgument(values[i]));
        }
        ScriptedGLDriver::RecordOnActive(name, std::move(arguments));
        if (real != nullptr)
            return real(args...);
        if constexpr (Kind == kGeneratorSlot)
        {
            // With no real function behind the slot, nothing else would write the caller's names.
            const auto [count, names] = std::tuple<Args...>(args...);
            for (GLsizei i = 0; i < count; ++i)
                names[i] = ScriptedGLDriver::NextGeneratedName();
        }
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

    static void Install(GLEntryPointsGLES& gl, const char* slotName, bool forward, const void* token)
    {
        auto& slot = gl.*Member;
        // Installing twice would otherwise store Call as its own forward target, and the next GL
        // call would recurse without end.
        if (slot == &Call)
            return;
        real = forward && reinterpret_cast<const void*>(slot) != token ? slot : nullptr;
        name = slotName;
        slot = &Call;
    }
};
} // namespace

void ScriptedGLDriver::RecordEntryPoints(GLEntryPointsGLES& gl)
{
    // The query fakes record already and answer from the script.
    static const char* const kFaked[] = {"glGetIntegerv", "glGetString", "glGetStringi", "glGetShaderPrecisionFormat",
                                         "glGetError",    "glFlush",     "glFinish",     "glBindBuffer"};
    // A listed name is skipped only while its slot still holds the function Lookup gives for it;
    // if the slot holds something else, it gets a recorder.
    auto faked = [](const char* name, const void* slot)
    {
        for (const char* fake : kFaked)
        {
            if (std::strcmp(fake, name) == 0)
                return slot != nullptr && slot == Lookup(name);
        }
        return false;
    };
#define GL_CORE_ENTRY(slotName, result, params)                                                                        \
    if (!faked(#slotName, reinterpret_cast<const void*>(gl.slotName)))                                                 \
        Recorder<&GLEntryPointsGLES::slotName, GetSlotKind(#slotName), decltype(gl.slotName)>::Install(                \
            gl, #slotName, m_Forward, GetToken(#slotName));
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.def"
}

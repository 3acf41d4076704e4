/*
 * Answers the runtime's engine calls from small native records instead of an engine. The first
 * QuilloStandInNatives of the process starts the runtime and registers the functions; each engine
 * object is then bound to a record through its m_CachedPtr, which the functions read back. The
 * registrations are shared by the process, while records and GC handles belong to one instance and
 * go with its Release.
 */
#include "Managed/Quillo/QuilloStandInNatives.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <bit>
#include <cstdlib>

namespace Managed::Quillo
{
namespace
{
namespace Api = VorunEngine;

// The object must have been bound and not yet released, as the pointer is dereferenced unchecked.
const StandInNative& NativeOf(Api::Object* object) { return *static_cast<const StandInNative*>(object->m_CachedPtr); }

// The instance id is the first field of StandInNative, so its offset is 0; moving that field means
// changing this value.
int32_t InstanceIdOffset() { return 0; }
TorvicString* NameOf(Api::Object* object) { return NativeOf(object).text; }
bool HasProperty(Api::Material* material, int32_t id)
{
    return NativeOf(material).gradientScale && id == QLR_ShaderProperties::GradientScaleId;
}
// The property id is ignored: each material has one value, whichever property is asked for.
float FloatOf(Api::Material* material, int32_t) { return NativeOf(material).value; }
TorvicArrayOf<TorvicString*>* NoKeywords(Api::Material*)
{
    return System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(0);
}
// Equal names get equal ids without a table, as the id is computed from the name alone.
int32_t PropertyId(TorvicString* name) { return QLR_TextQueries::HashCode(name); }
TorvicString* TextOf(Api::TextAsset* file) { return NativeOf(file).text; }
void Log(Api::LogType, TorvicString*, Api::Object*) {}
Api::Object* NoResource(TorvicString*, System::Type*) { return nullptr; }
// As the engine's: 0, and values past 2^31, give 0.
int32_t NextPowerOfTwo(int32_t value)
{
    // As unsigned, a negative value such as -1 becomes 0xFFFFFFFF and gives 0, while 5 gives 8 and
    // 8 stays 8. The upper limit also keeps bit_ceil within the results a uint32_t can hold.
    const uint32_t v = static_cast<uint32_t>(value);
    return v == 0 || v > 0x80000000u ? 0 : static_cast<int32_t>(std::bit_ceil(v));
}

void RegisterEngineCalls()
{
    const struct
    {
        const char* name;
        const void* function;
    } calls[] = {
        {"VorunEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject",
         reinterpret_cast<const void*>(&InstanceIdOffset)},
        {"VorunEngine.Object::GetName", reinterpret_cast<const void*>(&NameOf)},
        {"VorunEngine.Material::HasProperty", reinterpret_cast<const void*>(&HasProperty)},
        {"VorunEngine.Material::GetFloatImpl", reinterpret_cast<const void*>(&FloatOf)},
        {"VorunEngine.Material::get_shaderKeywords", reinterpret_cast<const void*>(&NoKeywords)},
        {"VorunEngine.Shader::PropertyToID", reinterpret_cast<const void*>(&PropertyId)},
        {"VorunEngine.TextAsset::get_text", reinterpret_cast<const void*>(&TextOf)},
        {"VorunEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&Log)},
        {"VorunEngine.Resources::Load(System.String,System.Type)", reinterpret_cast<const void*>(&NoResource)},
        {"VorunEngine.Mathf::NextPowerOfTwo(System.Int32)", reinterpret_cast<const void*>(&NextPowerOfTwo)},
    };
    for (const auto& call : calls)
        torvic_add_internal_call(call.name, call.function);
}
} // namespace

QuilloStandInNatives::QuilloStandInNatives()
{
    // A function-local static is initialized once even when threads race, so later instances skip
    // the start-up.
    static const bool started = []
    {
        if (torvic_init("TORVIC Root Domain", nullptr) == nullptr)
            std::abort();
        RegisterEngineCalls();
        return true;
    }();
    static_cast<void>(started);
}

TorvicObject* QuilloStandInNatives::Keep(TorvicObject* object)
{
    if (object == nullptr)
        std::abort();
    m_Handles.push_back(torvic_gchandle_new(object, false));
    return object;
}

void QuilloStandInNatives::Bind(Api::Object* object, TorvicString* text, bool gradientScale, float value)
{
    // The record is plain heap memory, so the string gets its own handle instead of relying on the
    // record's pointer to keep it alive.
    if (text != nullptr)
        Keep(reinterpret_cast<TorvicObject*>(text));
    // Ids run 2, 4, 6 and so on, so none is 0 and no two objects of one instance share one. Each
    // record is allocated separately, so its address holds when the vector grows.
    m_Natives.push_back(std::make_unique<StandInNative>(
        StandInNative{static_cast<int32_t>(m_Natives.size() + 1) * 2, text, gradientScale, value}));
    object->m_CachedPtr = m_Natives.back().get();
    m_Bound.push_back(object);
}

// The objects are unlinked while their handles still keep them alive, and the records are freed
// only when nothing points to them. A second call finds empty lists and does nothing, so the
// destructor may follow an explicit call.
void QuilloStandInNatives::Release()
{
    for (Api::Object* object : m_Bound)
        object->m_CachedPtr = nullptr;
    m_Bound.clear();
    for (uint32_t handle : m_Handles)
        torvic_gchandle_free(handle);
    m_Handles.clear();
    m_Natives.clear();
}
} // namespace Managed::Quillo

#include "Runtime/Director/Core/ScriptFieldPath.h"

#include "Platform/Torvic/TorvicMetadata.h"
#include "Runtime/Scripting/CachedScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>
#include <string_view>

namespace
{
constexpr int32_t kValueHeaderSize = 16;

bool IsSearchEnd(ScriptingClassPtr klass)
{
    return klass == nullptr || klass == CachedScriptingClasses::VorunEngine_Playables_PlayableBehaviour.klass ||
           klass == CachedScriptingClasses::VorunEngine_ScriptableObject.klass;
}

// The first instance field of the name in the class or its parents below the search end.
ScriptingFieldPtr FindField(ScriptingClassPtr klass, std::string_view name)
{
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    for (ScriptingClassPtr current = klass; !IsSearchEnd(current); current = ScriptingClassGetParent(current))
    {
        fields.clear();
        ScriptingClassGetFields(current, fields);
        for (ScriptingFieldPtr field : fields)
        {
            if ((ScriptingFieldGetFlags(field) & kTorvicFieldStatic) != 0)
                continue;
            if (name == ScriptingFieldGetName(field))
                return field;
        }
    }
    return nullptr;
}
} // namespace

bool ResolveScriptFieldPath(const char* path, ScriptingObjectPtr object, ScriptFieldLocation& location)
{
    if (path == nullptr || object == nullptr)
        return false;
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    std::string_view rest(path);
    int32_t offset = 0;
    int32_t typeCode = 0;
    bool nested = false;
    for (;;)
    {
        const size_t dot = rest.find('.');
        ScriptingFieldPtr field = FindField(klass, rest.substr(0, dot));
        if (field == nullptr)
            return false;
        offset += ScriptingFieldGetOffset(field) - (nested ? kValueHeaderSize : 0);
        ScriptingTypePtr type = ScriptingFieldGetType(field);
        typeCode = ScriptingTypeGetType(type);
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
        klass = ScriptingTypeGetClassOrElementClass(type);
        nested = ScriptingClassIsValueType(klass);
        if (!nested)
            return false;
    }
    if (typeCode != kScriptFieldBool && typeCode != kScriptFieldFloat && typeCode != kScriptFieldDouble)
        return false;
    location = {typeCode, offset, 0};
    return true;
}

void WriteScriptFieldValue(const ScriptFieldLocation& location, void* objectData, float value)
{
    unsigned char* at = static_cast<unsigned char*>(objectData) + location.offset;
    switch (location.typeCode)
    {
    case kScriptFieldFloat: std::memcpy(at, &value, sizeof value); break;
    case kScriptFieldDouble:
    {
        const double wide = value;
        std::memcpy(at, &wide, sizeof wide);
        break;
    }
    case kScriptFieldBool: *at = (value > 0.001f || value < -0.001f) ? 1 : 0; break;
    default: break;
    }
}

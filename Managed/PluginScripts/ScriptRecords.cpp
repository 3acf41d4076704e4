#include "Managed/PluginScripts/ScriptRecords.h"

#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibConvert.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstring>
#include <vector>

namespace Managed
{
namespace
{
TorvicString* RecordText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// String.Split('|'): every part, empty ones too.
TorvicArrayOf<TorvicString*>* SplitAtBars(TorvicString* text)
{
    std::vector<TorvicString*> parts;
    int32_t start = 0;
    for (int32_t i = 0; i <= text->length; ++i)
        if (i == text->length || text->chars[i] == u'|')
        {
            parts.push_back(torvic_string_new_utf16(text->chars + start, i - start));
            start = i + 1;
        }
    auto* array = System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        TorvicArrayAt(array, static_cast<int64_t>(i)) = parts[i];
    return array;
}
} // namespace

int32_t IdCounter::Next()
{
    TorvicString* key = RecordText("IdCounter.last");
    const int32_t next = VorunEngine::PlayerPrefs::HasKey(key) ? VorunEngine::PlayerPrefs::GetInt(key) + 1 : 1;
    VorunEngine::PlayerPrefs::SetInt(key, next);
    return next;
}

void IdNamePair::Construct()
{
    id = 0;
    name = RecordText("unnamed");
}

void IdNamePair::Construct(int32_t pairId, TorvicString* pairName)
{
    id = pairId;
    name = pairName;
}

void IdNamePair::Construct(TorvicString* text)
{
    if (text == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    TorvicArrayOf<TorvicString*>* parts = SplitAtBars(text);
    id = System::Convert::ToInt32(TorvicArrayAt(parts, 0));
    name = TorvicArrayAt(parts, 1);
}

TORVIC_CLASS(kPluginScriptsAssembly, IdCounter, System::Object, "", "IdCounter",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&IdCounter::Next>("Next");
}

TORVIC_CLASS(kPluginScriptsAssembly, IdNamePair, System::Object, "", "IdNamePair", kTorvicTypePublic)
{
    Field("id", &IdNamePair::id, kTorvicFieldPrivate);
    Field("name", &IdNamePair::name, kTorvicFieldPrivate);
    Constructor<static_cast<void (IdNamePair::*)()>(&IdNamePair::Construct)>();
    Constructor<static_cast<void (IdNamePair::*)(int32_t, TorvicString*)>(&IdNamePair::Construct)>();
    Constructor<static_cast<void (IdNamePair::*)(TorvicString*)>(&IdNamePair::Construct)>();
    Method<&IdNamePair::get_Id>("get_Id", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&IdNamePair::get_Name>("get_Name", kTorvicMethodPublic | kTorvicMethodSpecialName);
}

TORVIC_CLASS(kPluginScriptsAssembly, ValueHolder, System::Object, "", "ValueHolder", kTorvicTypePublic)
{
    Field("value", &ValueHolder::value, kTorvicFieldPrivate);
    Constructor<static_cast<void (ValueHolder::*)()>(&ValueHolder::Construct)>();
    Constructor<static_cast<void (ValueHolder::*)(System::Object*)>(&ValueHolder::Construct)>();
    Method<&ValueHolder::get_Value>("get_Value", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&ValueHolder::get_HasValue>("get_HasValue", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&ValueHolder::IsSet>("IsSet");
    Method<&ValueHolder::get_IsEmpty>("get_IsEmpty", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed

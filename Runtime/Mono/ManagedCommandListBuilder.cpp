/*
 * Turns a script class into the flat list of commands that transfers its fields for one transfer
 * kind. BuildManagedCommandList walks the base classes first, filters the fields of each class and
 * picks a handler for each accepted field from the kind's table. A field of a serializable class
 * or struct gets a list of its own, built by the same function one level deeper and spliced in
 * behind the field's command. The order of the commands is the order in which the data is stored,
 * so a change to the walk changes the layout.
 */
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptLookup.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace
{
// One of these flags is enough to refuse a field, and it is tested first, so an attribute that
// asks for serialization does not help.
constexpr uint16_t kFieldRefusedAttributes = kTorvicFieldStatic | kTorvicFieldInitOnly | kTorvicFieldNotSerialized;

// The former names of script fields, one set per field for the whole run: the commands of every
// cache built for the field point at it, and caches are built on the main and the loading thread.
class FieldFormerNames
{
  public:
    // Returns null for a field without the attribute. Otherwise the pointer stays valid as the map
    // grows, because std::map does not move its elements.
    const RenamedNameSet* Find(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
    {
        if (field == nullptr || attributeClass == nullptr ||
            !ScriptingFieldHasAttribute(nullptr, field, attributeClass))
            return nullptr;
        // Taken only after the attribute test, so fields without former names do not wait here. A
        // set is filled under the lock before it is first returned and is not changed afterwards,
        // which lets the commands read it without locking.
        std::lock_guard lock(m_Mutex);
        // One lookup both finds and reserves the entry. When nothing was added, an earlier call
        // has already filled the set.
        auto [it, added] = m_Sets.try_emplace(field);
        if (!added)
            return &it->second;
        ScriptingFieldPtr oldName = ScriptingClassGetFieldByName(attributeClass, "m_oldName");
        for (const TorvicCustomAttribute& attribute : field->attributes)
        {
            // A field may carry the attribute several times, and each one adds a name: with
            // "scale" and "factor" on one field the set gets both.
            if (attribute.klass != attributeClass || attribute.instance == nullptr || oldName == nullptr)
                continue;
            ScriptingStringPtr text = nullptr;
            // Reads the string reference out of the attribute object's memory at the field's
            // offset.
            std::memcpy(&text, reinterpret_cast<const uint8_t*>(attribute.instance) + ScriptingFieldGetOffset(oldName),
                        sizeof(text));
            // Insert is handed a bare character pointer, so the text is first stored in m_Names,
            // which keeps it alive. Elements of a std::set do not move, and a name used by two
            // fields is stored once.
            if (text != nullptr)
                it->second.Insert(m_Names.insert(ScriptingStringToCore(text).c_str()).first->c_str());
        }
        return &it->second;
    }

  private:
    // Guards both containers below.
    std::mutex m_Mutex;
    std::map<ScriptingFieldPtr, RenamedNameSet> m_Sets;
    // Owns the characters that the sets in m_Sets refer to, so a name must not be removed while a
    // command may use it.
    std::set<std::string> m_Names;
};

FieldFormerNames& GetFieldFormerNames()
{
    // A function-local static is initialised once even when the main and the loading thread arrive
    // together.
    static FieldFormerNames names;
    return names;
}

// Commands leave every member they do not use zero.
ManagedTransferCommand DescribeField(const ManagedFieldInfo& info)
{
    ManagedTransferCommand command = {};
    command.field = info.field;
    command.name = info.name;
    command.typeName = ScriptingClassGetName(info.klass);
    command.klass = info.klass;
    command.typeCode = info.typeCode;
    command.offset = ScriptingFieldGetOffset(info.field);
    command.metaFlags = info.metaFlags;
    // For a plain field the element members describe the field's own class; array and fixed buffer
    // commands overwrite them with the real element.
    command.elementClass = info.klass;
    // This code comes from the class, while typeCode comes from the field's declared type. A field
    // without a class gets 0.
    command.elementTypeCode = info.klass != nullptr ? ScriptingTypeGetType(ScriptingClassGetType(info.klass)) : 0;
    command.isValueType = info.klass != nullptr && ScriptingClassIsValueType(info.klass) ? 1 : 0;
    command.formerNames = GetFieldFormerNames().Find(info.field, info.coreClasses->FormerlySerializedAsAttribute);
    return command;
}

// Gives "Fields::RoundTripScript.number" for a class in a namespace and "RoundTripScript.number"
// for one without.
EngineString FormatManagedFieldPath(ScriptingFieldPtr field)
{
    ScriptingClassPtr declaring = ScriptingFieldGetParent(field);
    const char* nameSpace = ScriptingClassGetNamespace(declaring);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return FormatString("%s::%s.%s", nameSpace, ScriptingClassGetName(declaring), ScriptingFieldGetName(field));
    return FormatString("%s.%s", ScriptingClassGetName(declaring), ScriptingFieldGetName(field));
}

void ReportDepthLimit(const ManagedFieldInfo& info)
{
    EngineString hierarchy;
    // The first field past the limit sits one level below it, so the numbering starts there and
    // falls by one per parent. With a limit of 10 the reported field would be 11 and its parent
    // 10.
    int32_t level = kManagedSerializationDepthLimit + 1;
    for (const ManagedFieldInfo* at = &info; at != nullptr; at = at->parent, --level)
        hierarchy += FormatString("%i: %s\n", level, FormatManagedFieldPath(at->field).c_str());
    const EngineString message = FormatString(
        "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or "
        "more of your serialized classes.\n\nSerialization hierarchy:\n%s",
        kManagedSerializationDepthLimit, FormatManagedFieldPath(info.field).c_str(), hierarchy.c_str());
    // The entry names the script asset of the field's declaring class, looked up only on the main
    // thread.
    InstanceID context = kInstanceIDNone;
    if (CurrentThread::IsMainThread())
        if (const MonoManager* manager = GetMonoManagerPtr())
            if (MonoScript* script = FindMonoScriptForClass(manager->GetScripts(), ScriptingFieldGetParent(info.field)))
                context = script->GetInstanceID();
    PostLogMessage(message.c_str(), kLogModeWarning, context, "", __LINE__);
}

bool IsCutAtDepthLimit(const ManagedFieldInfo& info)
{
    // These are the kinds through which a class can contain itself. A struct cannot hold itself by
    // value, so plain values and structs are still accepted below the limit. References to engine
    // objects also have the class code and are cut.
    return info.typeCode == kTorvicTypeClass || info.typeCode == kTorvicTypeSzArray ||
           ScriptingClassIsCorlibList(info.klass);
}

bool ShouldTransferManagedField(ManagedFieldInfo& info, const ManagedCommandBuildContext& context,
                                ManagedCommandList& list)
{
    // DescribeField copies these flags and the callers then add the entry's, so they have to start
    // from zero.
    info.metaFlags = 0;
    if ((info.fieldAttributes & kFieldRefusedAttributes) != 0 || ScriptingClassIsCorlibDictionary(info.klass))
        return false;
    if (info.typeCode == kTorvicTypeClass)
    {
        ScriptingClassPtr multicastDelegate = GetCommonScriptingClasses().MulticastDelegate;
        if (multicastDelegate != nullptr && ScriptingClassIsSubclassOf(info.klass, multicastDelegate))
            return false;
        // A field of its own declaring class, such as a Node with a Node field, would nest without
        // end. Engine objects are exempt because only a reference to them is stored. A cycle
        // through a second class or a List is not seen here and runs into the depth limit.
        if (info.klass == ScriptingFieldGetParent(info.field) &&
            !ScriptingClassIsSubclassOf(info.klass, info.coreClasses->Object))
            return false;
    }
    if (info.depth > kManagedSerializationDepthLimit && IsCutAtDepthLimit(info))
    {
        // One cycle can hit the limit through many fields; the flag keeps it to one message per
        // command list.
        if (list.depthErrorReported == 0)
        {
            ReportDepthLimit(info);
            list.depthErrorReported = 1;
        }
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    // The class attribute is looked up on currentClass. In a base pass that is the base class, so
    // the base's private fields are judged by the base and not by the derived class.
    return (info.fieldAttributes & kTorvicFieldAccessMask) == kTorvicFieldPublic ||
           ScriptingClassHasAttribute(context.currentClass, info.coreClasses->SerializePrivateVariables) ||
           ScriptingFieldHasAttribute(context.currentClass, info.field, info.coreClasses->SerializeField);
}

// Enums transfer as their integer type; 64-bit enums are refused.
const ManagedTransferHandlerEntry* FindHandlerEntry(const ManagedTransferHandlerTable& table, ScriptingClassPtr klass,
                                                    const ManagedFieldInfo& info)
{
    if (klass == nullptr)
        return nullptr;
    if (ScriptingClassIsEnum(klass))
    {
        const int32_t baseCode = ScriptingTypeGetType(ScriptingClassGetEnumBaseType(klass));
        if (baseCode == kTorvicTypeI8 || baseCode == kTorvicTypeU8)
        {
            ErrorString(FormatUnsupportedEnumFieldMessage(info.field).c_str());
            return nullptr;
        }
        // An enum based on byte is looked up as byte from here on, and so shares that entry's
        // handlers.
        klass = ScriptingClassFromType(ScriptingClassGetEnumBaseType(klass));
    }
    for (const ManagedTransferHandlerEntry& entry : table.entries)
        if (entry.klass == klass)
            return &entry;
    // Reached only when no entry matches the class exactly, so a class with an entry of its own
    // keeps it. Every other class derived from the engine's Object is transferred as a reference.
    if (ScriptingTypeGetType(ScriptingClassGetType(klass)) == kTorvicTypeClass &&
        ScriptingClassIsSubclassOf(klass, info.coreClasses->Object))
        return &table.engineObjectEntry;
    return nullptr;
}

bool IsSerializableManagedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (ScriptingClassGetFlags(klass) & kTorvicTypeSerializable) == 0)
        return false;
    // A read has to create the object, and neither an abstract class nor an interface can be
    // instantiated.
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass))
        return false;
    // Class library types are refused even when they are marked serializable; those that are
    // supported have table entries or their own path, as List does.
    if (ScriptingClassGetImage(klass) == ScriptingGetCorlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    // An index of -1 means that the class's assembly is not one the manager knows.
    return manager != nullptr && manager->GetAssemblyIndexFromImage(ScriptingClassGetImage(klass)) != -1;
}

// A reference-only key keeps just the entries that can hold an object reference: a GUI style stays
// for its textures and font, an integer is dropped.
bool KeepsEntry(ManagedTransferKey key, const ManagedTransferHandlerEntry& entry)
{
    return !ManagedTransferKeyReferencesOnly(key) || entry.holdsReferences != 0;
}

// The nested list of a class's fields; empty when the reference-only key keeps nothing.
ManagedCommandList BuildNestedList(const ManagedCommandBuildContext& context, ScriptingClassPtr klass,
                                   const ManagedFieldInfo& info, ManagedCommandList& list)
{
    ManagedCommandList nested;
    // The flag is passed in here and merged back below, so a message given anywhere in the tree of
    // nested lists silences the rest.
    nested.depthErrorReported = list.depthErrorReported;
    // The nested class starts a walk of its own, with its own base classes and callbacks, one
    // level deeper.
    const ManagedCommandBuildContext nestedContext = {klass,       klass,        context.coreClasses, context.depth + 1,
                                                      context.key, context.table};
    // The address of info makes the parent chain for the depth message. It points into the
    // caller's frame and is valid only while the lists are being built.
    BuildManagedCommandList(nestedContext, nested, false, &info);
    list.depthErrorReported |= nested.depthErrorReported;
    return nested;
}

void AppendNested(ManagedCommandList& list, ManagedTransferCommand command, const ManagedCommandList& nested)
{
    // Counts the nested commands of all levels, since the nested list is already flat. An object
    // with two integers and an inner object of one field gives 4: two integers, the inner command
    // and its field.
    command.nestedCount = static_cast<int32_t>(nested.commands.size());
    list.commands.push_back(command);
    for (const ManagedTransferCommand& inner : nested.commands)
        list.commands.push_back(inner);
}

// The element class of an array, or of a List's items array. The runtime keeps the items field
// of an inflated List untyped, so a List's element class is its type argument.
ScriptingClassPtr ArrayOrListElementClass(ScriptingClassPtr klass)
{
    if (!ScriptingClassIsCorlibList(klass))
        return ScriptingClassFromType(ScriptingClassGetElementType(klass));
    // Without exactly one type argument there is no element class, and the caller then adds no
    // command for the field.
    return klass->genericArguments.size() == 1 ? klass->genericArguments[0] : nullptr;
}

void AddArrayCommands(const ManagedCommandBuildContext& context, ManagedFieldInfo& info, ManagedCommandList& list)
{
    ScriptingClassPtr elementClass = ArrayOrListElementClass(info.klass);
    if (elementClass == nullptr)
        return;
    const int32_t elementCode = ScriptingTypeGetType(ScriptingClassGetType(elementClass));
    ManagedTransferCommand command = DescribeField(info);
    command.handler = context.table->arrayHandler;
    // Replaces the array class that DescribeField put here.
    command.elementClass = elementClass;
    command.elementTypeCode = elementCode;
    const ManagedTransferHandlerEntry* entry = FindHandlerEntry(*context.table, elementClass, info);
    if (entry != nullptr && entry->arrayHandler != nullptr)
    {
        command.metaFlags |= entry->metaFlags;
        command.elementHandler = entry->arrayHandler;
        if (KeepsEntry(context.key, *entry))
            list.commands.push_back(command);
        // Leaves even when the key dropped the command, so an element class with an array handler
        // is not taken for a nested class.
        return;
    }
    // Only structs and classes can be nested elements. The element of an int[][] is itself an
    // array, so such a field gets no command.
    if ((elementCode != kTorvicTypeValueType && elementCode != kTorvicTypeClass) ||
        !IsSerializableManagedClass(elementClass) || context.table->nestedEntry.arrayHandler == nullptr)
        return;
    const ManagedCommandList nested = BuildNestedList(context, elementClass, info, list);
    // For a reference-only key an element class without references would cost a visit to each
    // element for nothing.
    if (ManagedTransferKeyReferencesOnly(context.key) && nested.commands.empty())
        return;
    command.elementHandler = context.table->nestedEntry.arrayHandler;
    command.elementClassName = ScriptingClassGetName(elementClass);
    AppendNested(list, command, nested);
}

bool AddFixedBufferCommand(const ManagedCommandBuildContext& context, ManagedFieldInfo& info, ManagedCommandList& list)
{
    // The compiler turns a fixed-size buffer into a struct whose FixedElementField has the
    // element's type; that type selects the table entry. Without a matching entry, or when the
    // kind has no fixed buffer handler, the field gets no command.
    ScriptingFieldPtr elementField = ScriptingClassGetFieldByName(info.klass, "FixedElementField");
    ScriptingClassPtr elementClass =
        elementField != nullptr ? ScriptingClassFromType(ScriptingFieldGetType(elementField)) : nullptr;
    for (const ManagedTransferHandlerEntry& entry : context.table->entries)
    {
        if (entry.klass != elementClass || elementClass == nullptr)
            continue;
        if (entry.fixedBufferHandler == nullptr)
            return true;
        // klass stays the buffer struct, from whose size the handlers derive the capacity.
        ManagedTransferCommand command = DescribeField(info);
        command.handler = entry.fixedBufferHandler;
        command.metaFlags = entry.metaFlags | kManagedMetaFixedBuffer;
        command.elementClass = elementClass;
        command.elementTypeCode = ScriptingTypeGetType(ScriptingClassGetType(elementClass));
        list.commands.push_back(command);
        return true;
    }
    return true;
}

bool IsNestedObjectType(const ManagedFieldInfo& info)
{
    if (info.typeCode == kTorvicTypeValueType || info.typeCode == kTorvicTypeClass)
        return true;
    ScriptingClassPtr exposedReference = info.coreClasses->ExposedReference;
    // An inflated generic class is a different class from its definition, so the two are compared
    // by name.
    return info.typeCode == kTorvicTypeGenericInst && exposedReference != nullptr &&
           std::strcmp(ScriptingClassGetName(info.klass), ScriptingClassGetName(exposedReference)) == 0;
}

void AddFieldCommands(const ManagedCommandBuildContext& context, ManagedFieldInfo& info, ManagedCommandList& list)
{
    // Arrays and Lists go first, because the tests further down look at the field's class as a
    // single value.
    if (info.typeCode == kTorvicTypeSzArray || ScriptingClassIsCorlibList(info.klass))
        return AddArrayCommands(context, info, list);
    const ScriptingClassPtr fixedBufferAttribute = GetCommonScriptingClasses().FixedBufferAttribute;
    // parent is set for fields that a nested class declares itself, so only those take the fixed
    // buffer path.
    if (info.typeCode == kTorvicTypeValueType && info.parent != nullptr && fixedBufferAttribute != nullptr &&
        ScriptingFieldHasAttribute(context.currentClass, info.field, fixedBufferAttribute))
    {
        AddFixedBufferCommand(context, info, list);
        return;
    }
    const ManagedTransferHandlerEntry* entry = FindHandlerEntry(*context.table, info.klass, info);
    if (entry != nullptr && entry->fieldHandler != nullptr)
    {
        ManagedTransferCommand command = DescribeField(info);
        command.metaFlags |= entry->metaFlags;
        command.handler = entry->fieldHandler;
        if (KeepsEntry(context.key, *entry))
            list.commands.push_back(command);
        return;
    }
    // An entry without a field handler means that the kind leaves the class out; it is not broken
    // up into its fields instead.
    if (entry != nullptr || !IsNestedObjectType(info) || !IsSerializableManagedClass(info.klass) ||
        context.table->nestedEntry.fieldHandler == nullptr)
        return;
    // Built before the command is added, because an empty list can mean that the field is dropped.
    const ManagedCommandList nested = BuildNestedList(context, info.klass, info, list);
    if (ManagedTransferKeyReferencesOnly(context.key) && nested.commands.empty())
        return;
    ManagedTransferCommand command = DescribeField(info);
    command.handler = context.table->nestedEntry.fieldHandler;
    AppendNested(list, command, nested);
}

void AddSerializationCallbackCommand(const ManagedCommandBuildContext& context, ManagedCommandList& list,
                                     bool isBeforeSerialize)
{
    const CoreScriptingClasses& core = *context.coreClasses;
    if (core.ISerializationCallbackReceiver == nullptr || context.table->callbackHandler == nullptr ||
        !ScriptingClassIsSubclassOf(context.currentClass, core.ISerializationCallbackReceiver))
        return;
    ScriptingMethodPtr method = isBeforeSerialize ? core.ISerializationCallbackReceiver_OnBeforeSerialize
                                                  : core.ISerializationCallbackReceiver_OnAfterDeserialize;
    // The implementation is found on an instance; no constructor runs.
    ScriptingObjectPtr probe = ScriptingObjectNew(context.currentClass);
    // The virtual lookup turns the interface method into the method this class really runs,
    // including an override in a derived class.
    ScriptingMethodPtr implementation =
        probe != nullptr && method != nullptr ? ScriptingObjectGetVirtualMethod(probe, method) : nullptr;
    if (implementation == nullptr)
        return;
    ManagedTransferCommand command = {};
    command.handler = context.table->callbackHandler;
    command.callbackMethod = implementation;
    // Exactly one of the two flags is set, and the callback handlers use them to tell which
    // direction the command belongs to.
    command.isBeforeSerialize = isBeforeSerialize ? 1 : 0;
    command.isAfterDeserialize = isBeforeSerialize ? 0 : 1;
    list.commands.push_back(command);
}

// The engine's base classes end the walk, so their own fields are not stored as script fields. A
// null base is the end of a chain that meets none of them.
bool EndsBaseWalk(ScriptingClassPtr base, const CoreScriptingClasses& core)
{
    return base == nullptr || base == core.MonoBehaviour || base == core.ScriptableObject || base == core.Object ||
           ScriptingClassIsCorlibDictionary(base);
}
} // namespace

// For a class B derived from A the list is: the before callback, A's fields, B's fields, the after
// callback.
void BuildManagedCommandList(const ManagedCommandBuildContext& context, ManagedCommandList& list, bool isBasePass,
                             const ManagedFieldInfo* parent)
{
    // Only the pass for the most derived class adds callbacks; otherwise each base class that
    // implements the receiver would have them run again.
    if (!isBasePass)
        AddSerializationCallbackCommand(context, list, true);
    ScriptingClassPtr base = ScriptingClassGetParent(context.currentClass);
    if (!EndsBaseWalk(base, *context.coreClasses))
    {
        ManagedCommandBuildContext baseContext = context;
        // Only the class changes; depth, key and table stay, since inherited fields are at the
        // same level of nesting.
        baseContext.currentClass = base;
        // The recursion comes before this class's own fields, so the topmost base is stored first.
        // Inherited fields get no parent, which also ends the chain in a depth message.
        BuildManagedCommandList(baseContext, list, true, nullptr);
    }
    dynamic_array<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(context.currentClass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ManagedFieldInfo info = {};
        info.field = field;
        info.type = ScriptingFieldGetType(field);
        info.klass = ScriptingClassFromType(info.type);
        info.typeCode = ScriptingTypeGetType(info.type);
        info.fieldAttributes = ScriptingFieldGetFlags(field);
        info.name = ScriptingFieldGetName(field);
        info.key = context.key;
        info.depth = context.depth;
        info.coreClasses = context.coreClasses;
        info.parent = parent;
        if (ShouldTransferManagedField(info, context, list))
            AddFieldCommands(context, info, list);
    }
    // Comes after all fields, so that OnAfterDeserialize finds the whole object read.
    if (!isBasePass)
        AddSerializationCallbackCommand(context, list, false);
}

/*
 * Makes one object of a class, resets it, records its type tree and its written bytes, and
 * destroys it. Results are cached by type or by script class, so the work is done once per key.
 * Failures are not cached: they return null with the error set, and a later call tries again. The
 * returned pointers belong to the ClassPrototypes object and last as long as it does.
 */
#include "Tools/DataWriter/ClassPrototypes.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

const ClassPrototype* ClassPrototypes::Find(const std::string& className, std::string& error)
{
    const RuntimeType* type = RuntimeType::FindTypeByName(className.c_str());
    if (type == nullptr)
    {
        error = "no such class \"" + className + "\"";
        return nullptr;
    }
    return Find(*type, error);
}

const ClassPrototype* ClassPrototypes::Find(const RuntimeType& type, std::string& error)
{
    const auto found = m_Prototypes.find(&type);
    if (found != m_Prototypes.end())
        return found->second.get();
    // A type without a factory gets the same message as an abstract one.
    if (type.isAbstract || type.factory == nullptr)
    {
        error = std::string(type.className) + " is abstract";
        return nullptr;
    }
    Object* object = Object::Produce(nullptr, &type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        error = std::string(type.className) + " cannot be created";
        return nullptr;
    }
    object->Reset();
    auto prototype = std::make_unique<ClassPrototype>();
    prototype->type = &type;
    BuildTypeTreeForObject(*object, prototype->tree, 0);
    // Changes only the version number at the tree's root; the bytes below are still written from
    // the object as it is.
    if (const auto stored = m_StoredVersions.find(type.className); stored != m_StoredVersions.end())
        prototype->tree.Node(prototype->tree.Root()).m_Version = stored->second;
    const InMemoryTransfer::Bytes bytes = SerializedFileWriter::WriteObjectData(*object);
    prototype->defaults.assign(bytes.begin(), bytes.end());
    // The object must live until both the tree and the bytes have been taken from it.
    DestroySingleObject(object);
    return m_Prototypes.emplace(&type, std::move(prototype)).first->second.get();
}

const ClassPrototype* ClassPrototypes::FindScript(ScriptingClassPtr scriptClass, std::string& error)
{
    const auto found = m_ScriptPrototypes.find(scriptClass);
    if (found != m_ScriptPrototypes.end())
        return found->second.get();
    const RuntimeType& type = *MonoBehaviour::GetClassType();
    auto* behaviour = static_cast<MonoBehaviour*>(
        Object::Produce(nullptr, &type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (behaviour == nullptr)
    {
        error = "MonoBehaviour cannot be created";
        return nullptr;
    }
    behaviour->Reset();
    // The class has to be bound before the tree is built, or the script's own fields would be
    // missing from the tree and the defaults.
    behaviour->AssignScriptClass(scriptClass);
    if (behaviour->GetInstance() == nullptr)
    {
        error = std::string("the script class ") + ScriptingClassGetName(scriptClass) + " cannot be instantiated";
        // The behaviour already exists at this point, so this early return has to destroy it.
        DestroySingleObject(behaviour);
        return nullptr;
    }
    auto prototype = std::make_unique<ClassPrototype>();
    prototype->type = &type;
    BuildTypeTreeForObject(*behaviour, prototype->tree, 0);
    const InMemoryTransfer::Bytes bytes = SerializedFileWriter::WriteObjectData(*behaviour);
    prototype->defaults.assign(bytes.begin(), bytes.end());
    prototype->formerNames.AddScriptClass(scriptClass, GetCoreScriptingClasses()->MonoBehaviour);
    DestroySingleObject(behaviour);
    return m_ScriptPrototypes.emplace(scriptClass, std::move(prototype)).first->second.get();
}

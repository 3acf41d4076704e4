#include "Managed/EngineApi/core/CoreModuleResources.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
VorunEngine::Object* ResourceRequest::get_asset() { return Resources::Load(requestPath, m_Type); }

Object* Resources::Load(TorvicString* path) { return Load(path, TypeOf<VorunEngine::Object>()); }

Object* Resources::Load(TorvicString* path, System::Type* systemTypeInstance)
{
    static std::atomic<VorunEngine::Object* (*)(TorvicString*, System::Type*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Resources::Load(System.String,System.Type)")(path, systemTypeInstance);
}

ResourceRequest* Resources::LoadAsync(TorvicString* path) { return LoadAsync(path, TypeOf<VorunEngine::Object>()); }

ResourceRequest* Resources::LoadAsync(TorvicString* path, System::Type* type)
{
    ResourceRequest* request = LoadAsyncInternal(path, type);
    if (request == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    request->requestPath = path;
    request->m_Type = type;
    return request;
}

TorvicArrayOf<Object*>* Resources::LoadAll(TorvicString* path, System::Type* systemTypeInstance)
{
    static std::atomic<TorvicArrayOf<VorunEngine::Object*>* (*)(TorvicString*, System::Type*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Resources::LoadAll(System.String,System.Type)")(path,
                                                                                                 systemTypeInstance);
}

Object* Resources::GetBuiltinResource(System::Type* type, TorvicString* path)
{
    static std::atomic<VorunEngine::Object* (*)(System::Type*, TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Resources::GetBuiltinResource(System.Type,System.String)")(type, path);
}

ResourceRequest* Resources::LoadAsyncInternal(TorvicString* path, System::Type* type)
{
    static std::atomic<ResourceRequest* (*)(TorvicString*, System::Type*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Resources::LoadAsyncInternal(System.String,System.Type)")(path, type);
}

System::Object* JsonUtility::FromJson(TorvicString* json, System::Type* type)
{
    static std::atomic<System::Object* (*)(TorvicString*, System::Type*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.JsonUtility::FromJson(System.String,System.Type)")(json, type);
}

TORVIC_CLASS(kCoreModuleAssembly, ResourceRequest, AsyncOperation, "VorunEngine", "ResourceRequest", kCoreModuleClass)
{
    Field("requestPath", &ResourceRequest::requestPath, kTorvicFieldPrivate);
    Field("m_Type", &ResourceRequest::m_Type, kTorvicFieldPrivate);
    Constructor<&ResourceRequest::Construct>();
    Method<&ResourceRequest::get_asset>("get_asset", kCoreModuleAccessor);
}

TORVIC_CLASS(kCoreModuleAssembly, Resources, System::Object, "VorunEngine", "Resources", kCoreModuleClass)
{
    Method<static_cast<Object* (*)(TorvicString*)>(&Resources::Load)>("Load");
    Method<static_cast<Object* (*)(TorvicString*, System::Type*)>(&Resources::Load)>("Load");
    Method<static_cast<ResourceRequest* (*)(TorvicString*)>(&Resources::LoadAsync)>("LoadAsync");
    Method<static_cast<ResourceRequest* (*)(TorvicString*, System::Type*)>(&Resources::LoadAsync)>("LoadAsync");
    Method<&Resources::LoadAll>("LoadAll");
    Method<static_cast<Object* (*)(System::Type*, TorvicString*)>(&Resources::GetBuiltinResource)>(
        "GetBuiltinResource");
    Method<&Resources::LoadAsyncInternal>("LoadAsyncInternal", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, JsonUtility, System::Object, "VorunEngine", "JsonUtility", kCoreModuleStaticClass)
{
    Method<static_cast<System::Object* (*)(TorvicString*, System::Type*)>(&JsonUtility::FromJson)>("FromJson");
}
} // namespace Managed::VorunEngine

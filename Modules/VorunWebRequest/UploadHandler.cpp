#include "Modules/VorunWebRequest/UploadHandler.h"

UploadHandler::UploadHandler() : ThreadSharedObject(kMemWebRequest), m_ContentType(kMemWebRequest) {}

UploadHandler::~UploadHandler() { SetManagedObject(nullptr); }

void UploadHandler::SetManagedObject(ScriptingObjectPtr object)
{
    if (m_ManagedBinding.HasTarget())
    {
        OnDetachManagedObject(m_ManagedBinding.Resolve());
        m_ManagedBinding.Release();
    }
    if (object == nullptr)
        return;
    m_ManagedBinding.AcquireWeak(object);
    OnAttachManagedObject(object);
}

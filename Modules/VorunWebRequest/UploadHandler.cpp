/*
 * Routes binding, rebinding and the final unbinding of the managed wrapper through one helper.
 */
#include "Modules/VorunWebRequest/UploadHandler.h"

#include "Modules/VorunWebRequest/HandlerManagedBinding.h"

UploadHandler::UploadHandler() : ThreadSharedObject(kMemWebRequest), m_ContentType(kMemWebRequest) {}

// The derived part is already destroyed here, so a virtual detach call made during this unbinding
// would reach the base version, which does nothing.
UploadHandler::~UploadHandler() { SetManagedObject(nullptr); }

void UploadHandler::SetManagedObject(ScriptingObjectPtr object)
{
    RebindManagedObject(*this, m_ManagedBinding, object);
}

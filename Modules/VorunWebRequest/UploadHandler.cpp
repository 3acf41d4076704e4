#include "Modules/VorunWebRequest/UploadHandler.h"

UploadHandler::UploadHandler() : ThreadSharedObject(kMemWebRequest), m_ContentType(kMemWebRequest) {}

UploadHandler::~UploadHandler() = default;

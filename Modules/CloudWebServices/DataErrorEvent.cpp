#include "Modules/CloudWebServices/DataErrorEvent.h"

#include "Modules/CloudWebServices/EventRecord.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"

DataErrorEvent::DataErrorEvent(const EngineString& archivePath, const EngineString& folderName, FileResult events,
                               FileResult session)
    : CloudServiceEvent("error", kEventSendNow), m_Events(events), m_Session(session)
{
    m_ArchivePath = archivePath;
    m_FolderName = folderName;
}

void DataErrorEvent::WriteFields(JsonDocumentWrite& writer)
{
    WriteTimeStamp(writer);
    EngineString name("delete_failed", kMemCloudService);
    writer.Transfer("name", name);
    if (!writer.BeginField("custom_params", "object", 0, this))
        return;
    writer.Transfer("path", m_ArchivePath);
    writer.Transfer("folder", m_FolderName);
    int32_t count = 2;
    if (writer.BeginArray("files", "vector", count, 0, 1))
    {
        struct
        {
            const char* name;
            const FileResult& result;
        } const files[] = {{"e", m_Events}, {"s", m_Session}};
        for (const auto& file : files)
        {
            if (!writer.BeginField("data", "object", 0, &file))
                continue;
            EngineString fileName(file.name, kMemCloudService);
            int32_t result = file.result.deleted ? 1 : 0;
            int32_t locked = file.result.locked ? 1 : 0;
            writer.Transfer("name", fileName);
            writer.Transfer("result", result);
            writer.Transfer("locked", locked);
            writer.EndField();
        }
        writer.EndArray();
    }
    writer.EndField();
}

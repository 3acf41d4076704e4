#pragma once
// The "error" event reporting an archive folder that could not be deleted, with the result of
// deleting its "e" and "s" files.
#include "Modules/CloudWebServices/CloudServiceEvent.h"

class DataErrorEvent : public CloudServiceEvent
{
  public:
    struct FileResult
    {
        bool deleted = false;
        bool locked = false;
    };

    DataErrorEvent(const EngineString& archivePath, const EngineString& folderName, FileResult events,
                   FileResult session);
    void WriteFields(JsonDocumentWrite& writer) override;

  private:
    EngineString m_ArchivePath{kMemCloudService};
    EngineString m_FolderName{kMemCloudService};
    FileResult m_Events;
    FileResult m_Session;
};

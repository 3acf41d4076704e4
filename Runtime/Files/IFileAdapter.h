#pragma once
// Presents an IFile as the accessor handler of one pathless entry. An adapter serves exactly one
// open and one close: closing destroys the adapter (and the file, when it owns it) and leaves
// the entry without an accessor handler, so later I/O answers false.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/FileAccessorHandler.h"
#include "Runtime/Files/FileSystemEntry.h"

class IFile;

class IFileAdapter : public FileAccessorHandler
{
  public:
    IFileAdapter(IFile* file, MemLabelId label, bool ownsFile) : m_File(file), m_Label(label), m_OwnsFile(ownsFile) {}

    VORUN_FILE_ACCESSOR_OPERATIONS(VORUN_DECLARE_OVERRIDE)

  private:
    IFile* m_File;
    // The label of the adapter, and of the file when the adapter owns it.
    MemLabelId m_Label;
    bool m_OwnsFile;
};

// An entry with no path and no handler whose accessor handler is a new adapter over the file
// (allocated under the label). Open it with a FileAccessor; its close ends the adapter.
FileSystemEntry CreateEntryForFile(MemLabelId label, IFile* file, bool ownsFile);

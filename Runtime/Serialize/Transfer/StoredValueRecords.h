#pragma once
// Native records whose transfer gives the stored form of small values, for tests and fuzz
// targets that write stored type trees and their data with the native builder and writer.
#include <cstdint>

// An object reference: "m_FileID" and "m_PathID" (without file data the file id is the instance id).
struct StoredObjectReference
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_FileID", fileID);
        transfer.Transfer("m_PathID", pathID);
    }
};

// Four one-byte channels in one "rgba" value.
struct StoredColor32
{
    uint32_t rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("rgba", rgba);
    }
};

/*
 * Answers from the installed session file, false without one; the shared pointer held here keeps
 * the file alive while it is read.
 */
#include "Platform/ARKit/ARConfiguration.h"

#include "Platform/ARKit/ARSessionFile.h"

bool ARWorldTrackingConfiguration::isSupported()
{
    const std::shared_ptr<const ARSessionFile> file = GetInstalledARSessionFile();
    return file && file->worldTrackingSupported;
}

bool AROrientationTrackingConfiguration::isSupported()
{
    const std::shared_ptr<const ARSessionFile> file = GetInstalledARSessionFile();
    return file && file->orientationTrackingSupported;
}

/*
 * Collects image names by letting the dynamic linker call a captureless lambda for each image,
 * with the result vector passed through the data pointer.
 */
#include "Platform/System/PlatformLoadedImages.h"

#include <link.h>

namespace Platform
{
std::vector<std::string> GetLoadedImageNames()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            // A nonzero result would end the walk at this image.
            return 0;
        },
        &names);
    return names;
}
} // namespace Platform

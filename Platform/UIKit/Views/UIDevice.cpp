/*
 * Answers questions about the device from the host system and compares dotted version texts.
 */
#include "Platform/UIKit/Views/UIDevice.h"

#include <unistd.h>

#include <thread>

std::optional<std::string> UIDevice::Name() const
{
    // One byte is held back and stays zero, so a truncated name is still terminated.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
        return std::nullopt;
    return std::string(name);
}

int32_t UIDevice::ProcessorCount() const
{
    const unsigned count = std::thread::hardware_concurrency();
    // The library may report 0 when it cannot tell.
    return count > 0 ? static_cast<int32_t>(count) : 1;
}

UIDevice& UIDevice::CurrentDevice()
{
    static UIDevice s_Device;
    return s_Device;
}

int32_t CompareVersionNumbers(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    // Runs until both texts are used up; a missing part counts as 0, so "11" equals "11.0".
    while (i < a.size() || j < b.size())
    {
        uint64_t left = 0;
        uint64_t right = 0;
        // Characters other than digits are skipped, so "2b3" reads as 23. Digits stop counting
        // once the value reaches UINT32_MAX, which keeps the 64-bit sum from overflowing.
        for (; i < a.size() && a[i] != '.'; ++i)
            if (a[i] >= '0' && a[i] <= '9' && left < UINT32_MAX)
                left = left * 10 + static_cast<uint64_t>(a[i] - '0');
        for (; j < b.size() && b[j] != '.'; ++j)
            if (b[j] >= '0' && b[j] <= '9' && right < UINT32_MAX)
                right = right * 10 + static_cast<uint64_t>(b[j] - '0');
        if (left != right)
            return left < right ? -1 : 1;
        if (i < a.size())
            ++i;
        if (j < b.size())
            ++j;
    }
    return 0;
}

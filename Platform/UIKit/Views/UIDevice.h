#pragma once
// The current device: its name (the host's name), the system's name ("iOS") and version that
// the shell compares against ("11.4" unless set, so every version flag of the shell holds), its
// processor count and whether it reports its orientation. Main thread.
#include <cstdint>
#include <optional>
#include <string>

inline constexpr char kUIDeviceOrientationDidChangeNotification[] = "UIDeviceOrientationDidChangeNotification";

struct UIDevice
{
    std::string systemName = "iOS";
    std::string systemVersion = "11.4";
    bool generatesDeviceOrientationNotifications = false;
    // 0 unknown, 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
    int32_t orientation = 0;
    // 0 phone, 1 pad.
    int32_t userInterfaceIdiom = 0;

    // Empty when the host has no name.
    std::optional<std::string> Name() const;
    int32_t ProcessorCount() const;
    static UIDevice& CurrentDevice();
};

// Compares version texts number by number ("9.10" is later than "9.2"): negative, 0 or positive.
int32_t CompareVersionNumbers(const std::string& a, const std::string& b);

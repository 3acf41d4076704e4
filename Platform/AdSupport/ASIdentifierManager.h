#pragma once
// The device's advertising identifier and the user's advertising-tracking choice. The identifier
// is one for every application of the machine (derived from the machine's id), until the user
// resets it; while the user limits tracking it reads as the all-zero UUID, as it does on a machine
// without a readable id. Main thread.
#include <cstdint>
#include <string>

inline constexpr const char* kZeroAdvertisingIdentifier = "00000000-0000-0000-0000-000000000000";

class ASIdentifierManager
{
  public:
    static ASIdentifierManager& SharedManager();

    // Upper-case hexadecimal, 8-4-4-4-12.
    std::string AdvertisingIdentifierUUIDString() const;
    bool IsAdvertisingTrackingEnabled() const { return m_TrackingEnabled; }

    // The user's settings: tracking limited or allowed (allowed at start), and a reset, which gives
    // the machine a new identifier.
    void SetAdvertisingTrackingEnabled(bool enabled) { m_TrackingEnabled = enabled; }
    void ResetAdvertisingIdentifier() { ++m_Resets; }

  private:
    ASIdentifierManager() = default;
    bool m_TrackingEnabled = true;
    uint32_t m_Resets = 0;
};

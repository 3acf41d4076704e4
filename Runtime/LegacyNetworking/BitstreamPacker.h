#pragma once
// Packs the values of a state or of a call's arguments into a kit bit stream, or reads them back.
// Without a new-state array every value goes plainly. With one (delta compression) every value
// has a change bit before it: 0 = unchanged, the value comes from the previous state; 1 = the
// value follows; whether changed or not, the value that holds afterwards is appended to the new
// state (in memory form). An empty or exhausted previous state counts as zeros. A read past the
// stream's end clears the ok flag; the value stays as it was.
#include "Platform/RakNet/BitStream.h"
#include "Runtime/LegacyNetworking/NetworkViewID.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BitstreamPacker
{
  public:
    BitstreamPacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                    size_t previousLength, bool reading);

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    // A value (not only a change bit) went to the stream.
    bool HasWritten() const { return m_Written; }
    bool IsOk() const { return m_Ok; }
    RakNet::BitStream& GetStream() { return m_Stream; }

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float precision = 0.0f);
    void Serialize(NetworkViewID& value);
    void Serialize(Vector3f& value, float precision = 0.0f);
    void Serialize(Quaternionf& value, float precision = 0.0f);

  private:
    template <typename T, typename Unchanged, typename WriteValue, typename ReadValue>
    void SerializeValue(T& value, Unchanged unchanged, WriteValue write, ReadValue read);
    // A value that is unchanged only when equal.
    template <typename T> void SerializeExact(T& value);
    template <typename T> T TakePrevious();
    template <typename T> void AppendNew(const T& value);

    RakNet::BitStream& m_Stream;
    std::vector<uint8_t>* m_NewState;
    const uint8_t* m_Previous;
    size_t m_PreviousLength;
    size_t m_PreviousPosition = 0;
    bool m_Reading;
    bool m_Written = false;
    bool m_Ok = true;
};

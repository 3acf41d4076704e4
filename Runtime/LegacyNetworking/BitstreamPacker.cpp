/*
 * Writes or reads values in one pass, with the direction fixed at construction. Single values go
 * through SerializeValue, which handles the plain and the delta form; vectors and quaternions are
 * split into floats first. Neither the stream nor the states carry type or position marks, so
 * reader and writer must make the same Serialize calls in the same order. The new state is laid
 * out just as TakePrevious reads it, so it can serve as a later previous state.
 */
#include "Runtime/LegacyNetworking/BitstreamPacker.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace
{
bool WriteFloat(RakNet::BitStream& stream, float value)
{
    stream.Write(std::bit_cast<uint32_t>(value));
    return true;
}

bool ReadFloat(RakNet::BitStream& stream, float& value)
{
    // Read into a local, so a failed read leaves the caller's value alone.
    uint32_t bits = 0;
    if (!stream.Read(bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}
} // namespace

BitstreamPacker::BitstreamPacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState,
                                 const uint8_t* previousState, size_t previousLength, bool reading)
    : m_Stream(stream), m_NewState(newState), m_Previous(previousState), m_PreviousLength(previousLength),
      m_Reading(reading)
{
}

template <typename T> T BitstreamPacker::TakePrevious()
{
    T value{};
    if (m_Previous != nullptr && m_PreviousPosition + sizeof(T) <= m_PreviousLength)
        std::memcpy(&value, m_Previous + m_PreviousPosition, sizeof(T));
    // Advances even when nothing was copied, to keep later values at their offsets. With 6
    // previous bytes and two int32 values, the first takes bytes 0 to 3 and the second would end
    // at 8, so it is zero.
    m_PreviousPosition += sizeof(T);
    return value;
}

template <typename T> void BitstreamPacker::AppendNew(const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    m_NewState->insert(m_NewState->end(), bytes, bytes + sizeof(T));
}

template <typename T, typename Unchanged, typename WriteValue, typename ReadValue>
void BitstreamPacker::SerializeValue(T& value, Unchanged unchanged, WriteValue write, ReadValue read)
{
    if (m_NewState == nullptr)
    {
        // The read stands left of && so that it runs even after an earlier failure; the writes
        // below stand left of || for the same reason.
        if (m_Reading)
            m_Ok = read(m_Stream, value) && m_Ok;
        else
            m_Written = write(m_Stream, value) || m_Written;
        return;
    }
    const T previous = TakePrevious<T>();
    if (m_Reading)
    {
        bool changed = false;
        if (!m_Stream.Read(changed))
            m_Ok = false;
        else if (!changed)
            value = previous;
        else if (!read(m_Stream, value))
            m_Ok = false;
    }
    else if (unchanged(value, previous))
    {
        m_Stream.Write(false);
        // The writer takes on the value the reader will hold, so both append the same state and
        // small changes cannot add up unseen. With precision 0.1 and previous 1.0, 1.05 is sent as
        // unchanged and becomes 1.0; a later 1.15 is still compared with 1.0 and is sent.
        value = previous;
    }
    else
    {
        m_Stream.Write(true);
        m_Written = write(m_Stream, value) || m_Written;
    }
    // Appended on every path, failed reads included, so the new state keeps its layout.
    AppendNew(value);
}

template <typename T> void BitstreamPacker::SerializeExact(T& value)
{
    SerializeValue(
        value, [](T a, T b) { return a == b; },
        [](RakNet::BitStream& stream, T v)
        {
            stream.Write(v);
            return true;
        },
        [](RakNet::BitStream& stream, T& v) { return stream.Read(v); });
}

void BitstreamPacker::Serialize(bool& value) { SerializeExact(value); }

void BitstreamPacker::Serialize(uint8_t& value) { SerializeExact(value); }

void BitstreamPacker::Serialize(int32_t& value) { SerializeExact(value); }

void BitstreamPacker::Serialize(float& value, float precision)
{
    // A NaN difference fails the comparison, so NaN counts as changed each time.
    SerializeValue(
        value, [precision](float a, float b) { return std::fabs(a - b) <= precision; }, WriteFloat, ReadFloat);
}

void BitstreamPacker::Serialize(NetworkViewID& value)
{
    SerializeValue(
        value, [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; },
        [](RakNet::BitStream& stream, const NetworkViewID& v) { return v.Write(stream); },
        [](RakNet::BitStream& stream, NetworkViewID& v) { return v.Read(stream); });
}

void BitstreamPacker::Serialize(Vector3f& value, float precision)
{
    // In delta form each component has its own change bit: a move along x alone costs three bits
    // and one float.
    Serialize(value.x, precision);
    Serialize(value.y, precision);
    Serialize(value.z, precision);
}

void BitstreamPacker::Serialize(Quaternionf& value, float precision)
{
    Serialize(value.x, precision);
    Serialize(value.y, precision);
    Serialize(value.z, precision);
    Serialize(value.w, precision);
}

/*
 * Reads bit fields and gradients from a JSON document, choosing the conversion by the serialized
 * version found there. Both functions declare version 2 and treat a stored version of 1 or less as
 * the older layout. Gradient fields are all read before the counts are clamped and the keys
 * validated.
 */
#include "Modules/JSONSerialize/JsonTypeReads.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <cstdio>

namespace
{
constexpr uint32_t kBitFieldSixteenBitFlag = 0x20;
constexpr uint32_t kBitFieldHighBits = 0xFFFF0000u;

struct KeyName
{
    // The 16 bytes hold the longest name built here, such as "ctime7", with its terminator.
    KeyName(const char* prefix, int index) { std::snprintf(text, sizeof(text), "%s%d", prefix, index); }
    char text[16];
};

ColorRGBAf ReadByteColor(JsonDocumentRead& reader, const char* name, const ColorRGBAf& previous)
{
    // The previous colour survives only when the field cannot be begun; once it is open, all four
    // channels are replaced.
    if (!reader.BeginField(name, "ColorRGBA", 0, nullptr))
        return previous;
    uint8_t channels[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        reader.Transfer(kColorComponentNames[i], channels[i]);
    reader.EndField();
    return ColorRGBAf(channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f);
}
} // namespace

void ReadJsonBitField(JsonDocumentRead& reader, BitField& value)
{
    reader.SetVersion(2);
    const int32_t stored = reader.GetSerializedVersion();
    reader.Transfer("m_Bits", value.m_Bits, SerializeTraits<BitField>::kBitsMetaFlags);
    // For example, an old value of 0x21 has bit 5 set and becomes 0xFFFF0021, while 0x01 stays as
    // it is.
    if (stored <= 1 && (value.m_Bits & kBitFieldSixteenBitFlag) != 0)
        value.m_Bits |= kBitFieldHighBits;
}

void ReadJsonGradient(JsonDocumentRead& reader, Gradient& value)
{
    reader.SetVersion(2);
    const bool byteKeys = reader.GetSerializedVersion() <= 1;
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        const KeyName name("key", i);
        if (byteKeys)
            value.m_Keys[i] = ReadByteColor(reader, name.text, value.m_Keys[i]);
        else
            reader.Transfer(name.text, value.m_Keys[i]);
    }
    // The temporary KeyName lives until the end of the whole call expression, so its text stays
    // valid during Transfer.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        reader.Transfer(KeyName("ctime", i).text, value.m_ColorTimes[i]);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        reader.Transfer(KeyName("atime", i).text, value.m_AlphaTimes[i]);
    reader.Transfer("m_Mode", value.m_Mode);
    reader.Transfer("m_NumColorKeys", value.m_NumColorKeys);
    reader.Transfer("m_NumAlphaKeys", value.m_NumAlphaKeys);
    value.ClampKeyCounts();
    value.ValidateColorKeys();
    value.ValidateAlphaKeys();
}

/*
 * Checks HMACSHA256 against known digests, then its disposal and null-argument errors. Bytes turns
 * a case's text into a managed array and Hex turns the digest back into text, so results compare
 * as plain strings. A case ends by disposing its object, which is why each one builds a new one.
 */
#include "Platform/Torvic/ClassLibrary/CorlibCryptography.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace CorlibCryptographyTests
{
using Managed::System::Security::Cryptography::HMACSHA256;

// The length comes from size(), so a zero byte would not cut the input short. The cast keeps
// '\xaa' as 170 where char is signed.
TorvicArrayOf<uint8_t>* Bytes(const std::string& bytes)
{
    auto* array = Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        TorvicArrayAt(array, static_cast<int64_t>(i)) = static_cast<uint8_t>(bytes[i]);
    return array;
}

std::string Hex(TorvicArrayOf<uint8_t>* bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int64_t i = 0; i < static_cast<int64_t>(reinterpret_cast<TorvicArray*>(bytes)->length); ++i)
    {
        // High half first: byte 0xb0 adds 'b' and then '0'.
        text += kDigits[TorvicArrayAt(bytes, i) >> 4];
        text += kDigits[TorvicArrayAt(bytes, i) & 15];
    }
    return text;
}

// The published HMAC-SHA-256 test vectors, a key longer than the block among them, and empty input.
TEST(CorlibCryptography, HmacSha256GivesThePublishedDigests)
{
    torvic_init("TORVIC Root Domain", nullptr);
    struct Case
    {
        std::string key;
        std::string message;
        const char* digest;
    };
    // The 131-byte key exceeds SHA-256's 64-byte block, so HMAC hashes it down first. The empty
    // pair drives the null pointer that BytesOf returns for empty arrays.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const Case& c : cases)
    {
        TorvicArrayOf<uint8_t>* key = Bytes(c.key);
        auto* hmac = reinterpret_cast<HMACSHA256*>(torvic_object_new(TorvicClassOf<HMACSHA256>()));
        hmac->Construct(key);
        // The key is copied: changing the caller's array later changes nothing.
        if (!c.key.empty())
            TorvicArrayAt(key, 0) ^= 0xff;
        EXPECT_EQ(Hex(hmac->ComputeHash(Bytes(c.message))), c.digest) << c.message;
        hmac->Dispose();
        // The message is a valid buffer, so only the disposed flag can cause this exception.
        EXPECT_EQ(CorlibRaisedClassName([&] { hmac->ComputeHash(Bytes(c.message)); }), "ObjectDisposedException");
    }
    auto* hmac = reinterpret_cast<HMACSHA256*>(torvic_object_new(TorvicClassOf<HMACSHA256>()));
    // The null key is refused before KeyValue is assigned, so the same object can still be
    // constructed with a real key and used for the null-buffer check.
    EXPECT_EQ(CorlibRaisedClassName([&] { hmac->Construct(nullptr); }), "ArgumentNullException");
    hmac->Construct(Bytes("k"));
    EXPECT_EQ(CorlibRaisedClassName([&] { hmac->ComputeHash(nullptr); }), "ArgumentNullException");
}
} // namespace CorlibCryptographyTests

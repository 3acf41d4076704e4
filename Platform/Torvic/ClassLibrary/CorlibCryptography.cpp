/*
 * Computes HMAC-SHA-256 digests over managed byte arrays and registers the hash classes with the
 * runtime. Construct stores the key that ComputeHash reads on each call, so it has to run first;
 * Dispose sets the flag that ComputeHash tests before anything else. Each digest is one complete
 * call into mbed TLS, so no hash state is carried from one ComputeHash to the next.
 */
#include "Platform/Torvic/ClassLibrary/CorlibCryptography.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibStringReader.h"

#include <mbedtls/md.h>

namespace Managed::System::Security::Cryptography
{
namespace
{
TorvicArrayOf<uint8_t>* CopyOfBytes(TorvicArrayOf<uint8_t>* source)
{
    const auto length = static_cast<int32_t>(reinterpret_cast<TorvicArray*>(source)->length);
    TorvicArrayOf<uint8_t>* copy = Collections::Generic::TorvicNewArrayOf<uint8_t>(length);
    for (int32_t i = 0; i < length; ++i)
        TorvicArrayAt(copy, i) = TorvicArrayAt(source, i);
    return copy;
}

const uint8_t* BytesOf(TorvicArrayOf<uint8_t>* array)
{
    // An empty array has no element 0 whose address could be taken, so it gives a null pointer,
    // which ComputeHash passes on together with length 0.
    return reinterpret_cast<TorvicArray*>(array)->length == 0 ? nullptr : &TorvicArrayAt(array, 0);
}
} // namespace

void HMACSHA256::Construct(TorvicArrayOf<uint8_t>* key)
{
    if (key == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "Value cannot be null.\nParameter name: key");
    KeyValue = CopyOfBytes(key);
}

TorvicArrayOf<uint8_t>* HMACSHA256::ComputeHash(TorvicArrayOf<uint8_t>* buffer)
{
    // Tested before the buffer, so a disposed object raises ObjectDisposedException even when the
    // buffer is null as well.
    if (disposed)
        TorvicThrow(TorvicClassOf<ObjectDisposedException>(), "Cannot access a disposed object.");
    if (buffer == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "Value cannot be null.\nParameter name: buffer");
    // The digest lands on the stack first; the managed result is allocated only once the hash has
    // succeeded.
    uint8_t digest[32];
    const int status = mbedtls_md_hmac(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), BytesOf(KeyValue),
                                       reinterpret_cast<TorvicArray*>(KeyValue)->length, BytesOf(buffer),
                                       reinterpret_cast<TorvicArray*>(buffer)->length, digest);
    if (status != 0)
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "The keyed hash could not be computed.");
    TorvicArrayOf<uint8_t>* result = Collections::Generic::TorvicNewArrayOf<uint8_t>(32);
    for (int32_t i = 0; i < 32; ++i)
        TorvicArrayAt(result, i) = digest[i];
    return result;
}

TORVIC_CLASS(kTorvicCorlib, HashAlgorithm, Object, "System.Security.Cryptography", "HashAlgorithm",
             kTorvicTypePublic | kTorvicTypeAbstract)
{
    Implements<IDisposable>();
    Field("disposed", &HashAlgorithm::disposed, kTorvicFieldPrivate);
    Constructor<&HashAlgorithm::Construct>();
    // HMACSHA256 registers no Dispose of its own and takes this one through its base classes.
    Virtual<&HashAlgorithm::Dispose>("Dispose");
}

TORVIC_CLASS(kTorvicCorlib, KeyedHashAlgorithm, HashAlgorithm, "System.Security.Cryptography", "KeyedHashAlgorithm",
             kTorvicTypePublic | kTorvicTypeAbstract)
{
    Field("KeyValue", &KeyedHashAlgorithm::KeyValue, kTorvicFieldFamily);
}

TORVIC_CLASS(kTorvicCorlib, HMACSHA256, KeyedHashAlgorithm, "System.Security.Cryptography", "HMACSHA256",
             kTorvicTypePublic)
{
    Constructor<&HMACSHA256::Construct>();
    Method<&HMACSHA256::ComputeHash>("ComputeHash");
}
} // namespace Managed::System::Security::Cryptography

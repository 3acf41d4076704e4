/*
 * Holds the single definition of the placeholder table, shared across all Value types.
 */
#include "Runtime/Utilities/DenseHashCache.h"

namespace DenseHashCacheDetail
{
alignas(16) const unsigned char kSharedEmptyTable[48] = {0xFF, 0xFF, 0xFF, 0xFF};
} // namespace DenseHashCacheDetail

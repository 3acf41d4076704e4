// Launch nibs on arbitrary bytes: the property-list reader, then the view tree. Nothing may crash,
// hang or leak; contents that give views give a top-level view for each entry, and every view
// made is owned by the instantiation.
#include "Fuzz/FuzzCheck.h"
#include "Platform/UIKit/UINib.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::unique_ptr<UINib> nib = UINib::NibWithData(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const std::unique_ptr<UINibObjects> objects = nib->InstantiateWithOwner(error);
    if (objects == nullptr)
    {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(objects->views.size() >= objects->topLevelObjects.size());
    for (const UIView* view : objects->topLevelObjects)
    {
        FUZZ_CHECK(view->GetSuperview() == nullptr);
        FUZZ_CHECK(view->GetBounds().size.width >= 0.0 && view->GetBounds().size.height >= 0.0);
    }
    return 0;
}

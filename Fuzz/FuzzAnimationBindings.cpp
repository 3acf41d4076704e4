// Curve bindings from outside bound against a hierarchy. Input: the most records to bind (at
// most 64), then records of 9 bytes (path pick, class pick, attribute pick, custom binding type,
// object-reference flag, then a float value); each binding is bound through the animation
// binding cache against the hierarchy Root, Hips, Hips/Spine and Leg (a component with bindable
// fields on Spine, a custom interface registered for it at type 30), and a bound value is written
// and read back: a bound record never has kind 0, an unbound one always has, the root's active
// state and types outside the interface table never bind, and what is read back follows the
// kind's conversion.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Bindings/AnimationBindingCache.h"
#include "Runtime/Animation/Bindings/TransformPathRecords.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cmath>
#include <cstring>
#include <vector>

// Bindable fields of every kind a native class has, nested and top-level.
class FuzzBindingTarget : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(FuzzBindingTarget)
  public:
    FuzzBindingTarget(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    float m_Weights[2] = {};
    bool m_Flag = false;
    int32_t m_Count = 0;
};

// The attribute table in LLVMFuzzerTestOneInput spells these field names again and hashes them. A
// field renamed here must be renamed there too, or that pick no longer names a field of this
// class.
template <typename Kind> void TransferFuzzBindingTargetLayout(FuzzBindingTarget& target, Kind& transfer)
{
    transfer.Transfer("m_Weight0", target.m_Weights[0]);
    transfer.Transfer("m_Weight1", target.m_Weights[1]);
    transfer.Transfer("m_Flag", target.m_Flag);
    // The flag takes a single byte, so the stream is padded here before the four-byte count.
    transfer.Align();
    transfer.Transfer("m_Count", target.m_Count);
}

IMPLEMENT_OBJECT_CLASS(FuzzBindingTarget, Vorun::Component, "Animation", 939200, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(FuzzBindingTarget, Vorun::Component, TransferFuzzBindingTargetLayout)

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr int32_t kCustomType = 30;

// A custom binding whose values live in a table by bound index.
class TableBinding final : public IAnimationBinding
{
  public:
    // The bound index is whatever attribute BindValue let through, often a full 32-bit hash, so
    // the remainder keeps it inside the four slots.
    float GetFloatValue(const BoundCurve& bound) const override { return values[bound.boundIndex % 4]; }
    void SetFloatValue(const BoundCurve& bound, float value) const override { values[bound.boundIndex % 4] = value; }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const EngineString&, bool, GenericBinding&) const override { return true; }
    // The low bit of the attribute decides the answer, so the input reaches both outcomes: a raw
    // attribute of 241 binds as a float and uses slot 1, while 240 is refused with null.
    const RuntimeType* BindValue(void*, const GenericBinding& binding, uint32_t& outBoundIndex) const override
    {
        outBoundIndex = binding.attribute;
        return (binding.attribute & 1) != 0 ? &BuiltinType::Float : nullptr;
    }
    EngineString SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return EngineString(); }
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve&) const override { return EngineString(); }

    // Mutable because the interface declares its setters const.
    mutable float values[4] = {};
};

// Registered by address with the cache, so it has to live as long as the process. Its slots carry
// over between inputs, which does no harm because CheckWrite writes a slot before reading it.
TableBinding g_TableBinding;
std::vector<TransformPathRecord> g_Records;

// Builds one active object with its transform; a null parent makes a root. Activation comes last,
// once name, transform and parent are in place.
Transform& MakeNode(const char* name, Transform* parent)
{
    auto* gameObject = static_cast<GameObject*>(
        Object::Produce(nullptr, GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->OnCreatedOrLoaded(0);
    gameObject->SetName(name);
    auto* transform = static_cast<Transform*>(
        Object::Produce(nullptr, Transform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    FUZZ_CHECK(AddComponent(*gameObject, *transform));
    if (parent != nullptr)
        FUZZ_CHECK(transform->SetParent(parent));
    gameObject->Activate();
    return *transform;
}

uint32_t Hash(const char* text) { return CRC32(text, std::strlen(text)); }

// Past the end every byte reads as 0, so a record cut short by the input is completed with zeros
// instead of reading out of bounds.
class Reader
{
  public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    float Float()
    {
        // A braced list is evaluated left to right, so the four bytes keep their input order. Any
        // bit pattern can result, NaN and infinities included.
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }
    bool Done() const { return m_At >= m_Size; }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

void CheckWrite(const BoundProperty& bound, float value)
{
    AnimationBindingCache::SetFloatValue(bound, value);
    const float read = AnimationBindingCache::GetFloatValue(bound);
    switch (bound.kind)
    {
    // Compared as bits, so a NaN must come back unchanged and -0 differs from 0.
    case kBoundFloat: FUZZ_CHECK(std::memcmp(&read, &value, sizeof(float)) == 0); break;
    case kBoundBool:
    // Values within 0.001 of zero read as off: 0.0005 gives 0 and -0.5 gives 1. NaN fails both
    // comparisons and so expects 0.
    case kBoundGameObjectActive: FUZZ_CHECK(read == ((value < -0.001f || value > 0.001f) ? 1.0f : 0.0f)); break;
    case kBoundInt:
    case kBoundEnum:
        FUZZ_CHECK(read == std::floor(read));
        // Halves round up: 2.5 must read 3 and -2.5 must read -2. The sum is done in double so
        // that adding 0.5 does not itself round. Below a million a float holds every whole number
        // exactly; for larger or non-finite values only a whole result is required.
        if (std::isfinite(value) && std::fabs(value) < 1e6f)
            FUZZ_CHECK(double(read) == std::floor(double(value) + 0.5));
        break;
    // For a custom binding the kind is the custom type number itself; the value read back is not
    // compared.
    default: FUZZ_CHECK(bound.kind == kCustomType); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    // The class has to be registered while the object model starts, because the interface
    // registration and Produce below use its runtime type.
    InitializeObjectModel([](TypeRegistry& registry) { REGISTER_CLASS(FuzzBindingTarget); });
    FUZZ_CHECK(AnimationBindingCache::Get() != nullptr);
    FUZZ_CHECK(AnimationBindingCache::Get()->RegisterInterface(FuzzBindingTarget::GetClassType(), kCustomType,
                                                               &g_TableBinding));
    Transform& root = MakeNode("Root", nullptr);
    Transform& hips = MakeNode("Hips", &root);
    Transform& spine = MakeNode("Spine", &hips);
    MakeNode("Leg", &root);
    auto* target = static_cast<FuzzBindingTarget*>(
        Object::Produce(nullptr, FuzzBindingTarget::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    FUZZ_CHECK(AddComponent(spine.GetGameObject(), *target));
    // The collected list uses the temporary allocator, so its records are copied into the global
    // vector that every later input reads.
    dynamic_array<TransformPathRecord> records(kMemTempAlloc);
    CollectTransformPaths(root, 0, records, nullptr, false);
    g_Records.assign(records.begin(), records.end());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimationBindingCache& cache = *AnimationBindingCache::Get();
    const int32_t classes[] = {1, 4, 95, 114, FuzzBindingTarget::GetClassType()->persistentTypeID};
    const char* const attributes[] = {"m_IsActive", "m_Weight0", "m_Weight1", "m_Flag", "m_Count", "m_Enabled"};
    Reader in(data, size);
    // The remainder gives 0 to 64 records: 64 stays 64, 65 becomes 0 and 200 becomes 5.
    const int32_t records = in.Byte() % 65;
    for (int32_t record = 0; record < records && !in.Done(); ++record)
    {
        const TransformPathRecord& node = g_Records[in.Byte() % g_Records.size()];
        GenericBinding binding;
        binding.path = node.pathHash;
        const uint8_t classPick = in.Byte();
        // Picks below 250 spread evenly over the five classes, so 7 gives 95; 250 to 255 are used
        // directly as type IDs.
        binding.typeID = classPick < 250 ? classes[classPick % 5] : int32_t(classPick);
        const uint8_t attributePick = in.Byte();
        // Picks from 240 up are passed unhashed, giving attributes that are small numbers instead
        // of name hashes.
        binding.attribute = attributePick < 240 ? Hash(attributes[attributePick % 6]) : attributePick;
        binding.customType = in.Byte();
        // 215 of the 256 byte values fall back to 0, which leaves most records without a custom
        // type.
        if (binding.customType > 40)
            binding.customType = 0;
        binding.isPPtrCurve = in.Byte() & 1;
        // Read before binding, so a record that fails to bind still consumes its nine bytes and
        // the next one starts in the right place.
        const float value = in.Float();

        BoundProperty bound;
        const RuntimeType* type = binding.isPPtrCurve ? cache.BindObjectReferenceCurve(binding, *node.transform, bound)
                                                      : cache.BindValueCurve(binding, *node.transform, bound);
        if (binding.customType >= AnimationBindingCache::kCustomBindingTypeCount)
            FUZZ_CHECK(type == nullptr);
        if (bound.kind == kBoundGameObjectActive)
            FUZZ_CHECK(binding.path != 0 && bound.target == &node.transform->GetGameObject());
        // A null type and an empty kind must go together; the exception is class 95, which may
        // return a type while the kind stays empty.
        if (type == nullptr || bound.kind == kBoundNone)
        {
            // Animator parameters answer a type without a record.
            FUZZ_CHECK(bound.kind == kBoundNone && (type == nullptr || binding.typeID == 95));
            continue;
        }
        CheckWrite(bound, value);
        // Leave the hierarchy active for the next record.
        if (bound.kind == kBoundGameObjectActive)
            AnimationBindingCache::SetFloatValue(bound, 1.0f);
    }
    return 0;
}

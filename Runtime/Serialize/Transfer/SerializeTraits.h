#pragma once
// What every transfer kind shares: the type names of the basic values, how containers, strings
// and structures are visited, and the front end through which transfer code reaches a kind.
//
// Transfer code is one function template per class, instantiated for each kind:
//   template <typename TransferFunction> void Transfer(TransferFunction& transfer)
//   {
//       transfer.SetVersion(2);
//       transfer.Transfer("m_Layer", m_Layer);                 // basic values, strings,
//       transfer.Transfer("m_Children", m_Children);           // containers, structures
//       transfer.TransferObjectReference("m_Father", "PPtr<Transform>", m_FatherID);
//   }
// Every Transfer returns false when a read found no such field (the value is left untouched);
// the writing, building and remapping kinds always return true. A structure type provides
// `static const char* GetTypeString()` and a member `template <typename T> void Transfer(T&)`.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/CommonStringTable.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <type_traits>
#include <vector>

template <typename T> struct BasicTypeName;
#define VORUN_BASIC_TYPE_NAME(T, NAME)                                                                                 \
    template <> struct BasicTypeName<T>                                                                                \
    {                                                                                                                  \
        static constexpr const char* kName = CommonStringTable::Name(NAME);                                            \
    }
VORUN_BASIC_TYPE_NAME(bool, "bool");
VORUN_BASIC_TYPE_NAME(char, "char");
VORUN_BASIC_TYPE_NAME(int8_t, "SInt8");
VORUN_BASIC_TYPE_NAME(uint8_t, "UInt8");
VORUN_BASIC_TYPE_NAME(int16_t, "SInt16");
VORUN_BASIC_TYPE_NAME(uint16_t, "UInt16");
VORUN_BASIC_TYPE_NAME(int32_t, "int");
VORUN_BASIC_TYPE_NAME(uint32_t, "unsigned int");
VORUN_BASIC_TYPE_NAME(int64_t, "SInt64");
VORUN_BASIC_TYPE_NAME(uint64_t, "UInt64");
VORUN_BASIC_TYPE_NAME(float, "float");
VORUN_BASIC_TYPE_NAME(double, "double");
#undef VORUN_BASIC_TYPE_NAME

template <typename T, typename = void> struct IsBasicTransferValue : std::false_type
{
};
template <typename T> struct IsBasicTransferValue<T, std::void_t<decltype(BasicTypeName<T>::kName)>> : std::true_type
{
};

// Bool elements read as raw bytes: a stored byte other than 0 or 1 is no valid bool, so any
// non-zero byte becomes true, as for a single stored bool.
inline void NormalizeStoredBools(bool* elements, int32_t count)
{
    unsigned char* bytes = reinterpret_cast<unsigned char*>(elements);
    for (int32_t i = 0; i < count; ++i)
        bytes[i] = bytes[i] != 0 ? 1 : 0;
}

// Containers visited as an "Array" of "data" elements.
template <typename T> struct TransferContainerTraits
{
    static constexpr bool kIsContainer = false;
};
template <typename T, size_t A> struct TransferContainerTraits<dynamic_array<T, A>>
{
    static constexpr bool kIsContainer = true;
    using Element = T;
    static void Resize(dynamic_array<T, A>& c, size_t n)
    {
        if constexpr (std::is_trivially_default_constructible_v<T>)
            c.resize_initialized(n, T());
        else
            c.resize_uninitialized(n);
    }
    static void ResizeForOverwrite(dynamic_array<T, A>& c, size_t n) { c.resize_uninitialized(n); }
};
template <> struct TransferContainerTraits<EngineString>
{
    static constexpr bool kIsContainer = true;
    using Element = char;
    static void Resize(EngineString& c, size_t n) { c.resize(n); }
    static void ResizeForOverwrite(EngineString& c, size_t n) { c.resize(n); }
};
template <typename T> struct TransferContainerTraits<std::vector<T>>
{
    static constexpr bool kIsContainer = true;
    using Element = T;
    static void Resize(std::vector<T>& c, size_t n) { c.resize(n); }
    static void ResizeForOverwrite(std::vector<T>& c, size_t n) { c.resize(n); }
};

// The fewest bytes one stored element can occupy: a read checks count x this against the bytes
// left in the object before it resizes anything.
template <typename T> constexpr size_t MinStoredSize()
{
    if constexpr (IsBasicTransferValue<T>::value)
        return sizeof(T);
    else if constexpr (TransferContainerTraits<T>::kIsContainer)
        return 4;
    else
        return 1;
}

// A structure's type name and transfer; specialise for types that cannot carry the members.
template <typename T> struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    template <typename TransferFunction> static void Transfer(T& value, TransferFunction& transfer)
    {
        value.Transfer(transfer);
    }
};

// The front end of every kind. Kind provides the primitives:
//   static constexpr bool IsReading(), IsWriting(), IsRemapping(), IsBuildingTypeTree();
//   bool TransferBasic(name, T& value, metaFlags);
//   bool BeginField(name, typeName, metaFlags, const void* address); void EndField();
//   bool BeginArray(name, typeName, int32_t& count, metaFlags, minElementSize); void EndArray();
//   bool TransferBasicElements(name, T* elements, int32_t count);  // inside BeginArray
//   static constexpr bool kFillsEveryBasicElement;  // reads: TransferBasicElements writes all
template <typename Kind> class TransferBase
{
  public:
    template <typename T> bool Transfer(const char* name, T& value, uint32_t metaFlags = 0)
    {
        Kind& kind = static_cast<Kind&>(*this);
        if constexpr (IsBasicTransferValue<T>::value)
            return kind.TransferBasic(name, value, metaFlags);
        else if constexpr (std::is_same_v<T, EngineString>)
            return TransferContainer(name, CommonStringTable::Name("string"), value, metaFlags);
        else if constexpr (TransferContainerTraits<T>::kIsContainer)
            return TransferContainer(name, CommonStringTable::Name("vector"), value, metaFlags);
        else
        {
            if (!kind.BeginField(name, SerializeTraits<T>::GetTypeString(), metaFlags, &value))
                return false;
            SerializeTraits<T>::Transfer(value, kind);
            kind.EndField();
            return true;
        }
    }

    // An "Array" of "data" elements under a field of the given type name; strings, vectors
    // and other sequences.
    template <typename Container>
    bool TransferContainer(const char* name, const char* typeName, Container& container, uint32_t metaFlags = 0)
    {
        Kind& kind = static_cast<Kind&>(*this);
        using Element = typename TransferContainerTraits<Container>::Element;
        int32_t count = static_cast<int32_t>(container.size());
        if (!kind.BeginArray(name, typeName, count, metaFlags, MinStoredSize<Element>()))
            return false;
        if constexpr (Kind::IsReading())
        {
            // Basic elements of a kind that fills every element (zeros past a corrupt end) need
            // no zeroing first.
            if constexpr (IsBasicTransferValue<Element>::value && Kind::kFillsEveryBasicElement)
                TransferContainerTraits<Container>::ResizeForOverwrite(container, static_cast<size_t>(count));
            else
                TransferContainerTraits<Container>::Resize(container, static_cast<size_t>(count));
        }
        if constexpr (Kind::IsBuildingTypeTree())
        {
            Element element{};
            Transfer("data", element);
        }
        else if constexpr (IsBasicTransferValue<Element>::value)
        {
            if (count > 0)
                kind.TransferBasicElements("data", container.data(), count);
        }
        else
        {
            for (Element& element : container)
                kind.Transfer("data", element);
        }
        kind.EndArray();
        return true;
    }
};

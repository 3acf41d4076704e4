#include "Runtime/Mono/ManagedFieldTransfer.h"

#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Modules/IMGUI/Public/IIMGUI.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Mono/ManagedFieldTransferTestFixture.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Managed::TypeTreeBuildTests
{
using namespace VorunEngine;

// One field per entry class the core module declares.
struct Entries : System::Object
{
    int32_t number;
    bool toggle;
    uint8_t byteValue;
    float single;
    TorvicString* text;
    Vector3 position;
    Vector2 offset;
    Quaternion rotation;
    Color color;
    Bounds bounds;
    int16_t shortValue;
    int64_t longValue;
    char16_t letter;
    uint16_t unsignedShort;
    Vector4 vector4;
    Rect rect;
    Matrix4x4 matrix;
    Color32 tint;
    LayerMask layers;
    PropertyName property;
    AnimationCurve* curve;
    Gradient* gradient;
    RectOffset* padding;
    int8_t signedByte;
    uint32_t unsignedInt;
    uint64_t unsignedLong;
    double ratio;
};
TORVIC_CLASS(kFieldTransferTestAssembly, Entries, System::Object, "TypeTrees", "Entries", kTorvicSerializableClass)
{
    Field("number", &Entries::number);
    Field("toggle", &Entries::toggle);
    Field("byteValue", &Entries::byteValue);
    Field("single", &Entries::single);
    Field("text", &Entries::text);
    Field("position", &Entries::position);
    Field("offset", &Entries::offset);
    Field("rotation", &Entries::rotation);
    Field("color", &Entries::color);
    Field("bounds", &Entries::bounds);
    Field("shortValue", &Entries::shortValue);
    Field("longValue", &Entries::longValue);
    Field("letter", &Entries::letter);
    Field("unsignedShort", &Entries::unsignedShort);
    Field("vector4", &Entries::vector4);
    Field("rect", &Entries::rect);
    Field("matrix", &Entries::matrix);
    Field("tint", &Entries::tint);
    Field("layers", &Entries::layers);
    Field("property", &Entries::property);
    Field("curve", &Entries::curve);
    Field("gradient", &Entries::gradient);
    Field("padding", &Entries::padding);
    Field("signedByte", &Entries::signedByte);
    Field("unsignedInt", &Entries::unsignedInt);
    Field("unsignedLong", &Entries::unsignedLong);
    Field("ratio", &Entries::ratio);
}

// A fixed-size buffer of eight Int32, as the compiler lays it out.
struct Buffer8
{
    int32_t FixedElementField;
    int32_t rest[7];
};
TORVIC_CLASS(kFieldTransferTestAssembly, Buffer8, System::ValueType, "TypeTrees", "Buffer8", kTorvicSerializableStruct)
{
    Field("FixedElementField", &Buffer8::FixedElementField);
}

struct FixedHolder
{
    Buffer8 values;
};
TORVIC_CLASS(kFieldTransferTestAssembly, FixedHolder, System::ValueType, "TypeTrees", "FixedHolder",
             kTorvicSerializableStruct)
{
    Field("values", &FixedHolder::values).Attribute<System::Runtime::CompilerServices::FixedBufferAttribute>();
}

struct Arrays : System::Object
{
    TorvicArrayOf<int32_t>* numbers;
    TorvicArrayOf<int32_t>* filled;
    System::Collections::Generic::List_1* list;
    TorvicArrayOf<uint8_t>* bytes;
    TorvicArrayOf<TorvicString*>* names;
    FixedHolder holder;
};
TORVIC_CLASS(kFieldTransferTestAssembly, Arrays, System::Object, "TypeTrees", "Arrays", kTorvicSerializableClass)
{
    Field("numbers", &Arrays::numbers);
    Field("filled", &Arrays::filled);
    Field("list", &Arrays::list);
    Field("bytes", &Arrays::bytes);
    Field("names", &Arrays::names);
    Field("holder", &Arrays::holder);
}

// Counts its constructor and its callbacks.
struct Inner : System::Object
{
    int32_t value;
    int32_t callbacks;
    void Construct() { value = 9; }
    void OnBeforeSerialize() { ++callbacks; }
    void OnAfterDeserialize() { ++callbacks; }
};
TORVIC_CLASS(kFieldTransferTestAssembly, Inner, System::Object, "TypeTrees", "Inner", kTorvicSerializableClass)
{
    Implements<ISerializationCallbackReceiver>();
    Field("value", &Inner::value);
    Field("callbacks", &Inner::callbacks, kTorvicFieldPrivate);
    Constructor<&Inner::Construct>();
    Virtual<&Inner::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&Inner::OnAfterDeserialize>("OnAfterDeserialize");
}

struct Pair
{
    int32_t a;
    uint8_t b;
};
TORVIC_CLASS(kFieldTransferTestAssembly, Pair, System::ValueType, "TypeTrees", "Pair", kTorvicSerializableStruct)
{
    Field("a", &Pair::a);
    Field("b", &Pair::b);
}

struct Nesting : System::Object
{
    Inner* inner;
    Pair pair;
    TorvicArrayOf<Inner*>* inners;
    TorvicArrayOf<Pair>* pairs;
};
TORVIC_CLASS(kFieldTransferTestAssembly, Nesting, System::Object, "TypeTrees", "Nesting", kTorvicSerializableClass)
{
    Field("inner", &Nesting::inner);
    Field("pair", &Nesting::pair);
    Field("inners", &Nesting::inners);
    Field("pairs", &Nesting::pairs);
}

// The fields hold engine objects of the class "Foo", which the test defines at run time.
struct References : System::Object
{
    System::Object* target;
    TorvicArrayOf<System::Object*>* targets;
};
TORVIC_CLASS(kFieldTransferTestAssembly, References, System::Object, "TypeTrees", "References",
             kTorvicSerializableClass)
{
    Field("target", &References::target);
    Field("targets", &References::targets);
}

// The style class the test GUI module reports; a plain serializable class otherwise.
struct Style : System::Object
{
    int32_t m_Value;
};
TORVIC_CLASS(kFieldTransferTestAssembly, Style, System::Object, "TypeTrees", "GUIStyle", kTorvicSerializableClass)
{
    Field("m_Value", &Style::m_Value);
}

struct Styled : System::Object
{
    Style* style;
    TorvicArrayOf<Style*>* styles;
};
TORVIC_CLASS(kFieldTransferTestAssembly, Styled, System::Object, "TypeTrees", "Styled", kTorvicSerializableClass)
{
    Field("style", &Styled::style);
    Field("styles", &Styled::styles);
}
} // namespace Managed::TypeTreeBuildTests

namespace ManagedTypeTreeBuildTests
{
using namespace Managed::TypeTreeBuildTests;
using InMemoryTransfer::DescribeTypeTree;

ScriptingClassPtr TestClass(const char* name)
{
    return ScriptingClassFromName(torvic_image_loaded(kFieldTransferTestAssembly), "TypeTrees", name);
}

template <typename T> T* NewInstance(const char* name)
{
    return reinterpret_cast<T*>(ScriptingObjectNew(TestClass(name)));
}

// The field nodes under a root "Base" node, with the instance's field offsets recorded.
TypeTree BuildTypeTree(void* instance, const MonoScriptCache* cache)
{
    ScriptingObjectPtr object = static_cast<ScriptingObjectPtr>(instance);
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    TypeTree tree;
    const int32_t native = 0;
    TypeTreeBuilder builder(tree, 0, &native, sizeof(native));
    builder.SetManagedInstanceRange(instance, static_cast<size_t>(ScriptingClassGetInstanceSize(klass)));
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    RunManagedFieldTransfer(builder, object, klass, cache);
    builder.EndTransfer();
    return tree;
}

// The child reached by a path of field names ("bounds/m_Center/y"); empty when there is none.
TypeTreeIterator NodeAt(const TypeTree& tree, const std::string& path)
{
    TypeTreeIterator node = tree.Root();
    size_t start = 0;
    while (!node.IsNull() && start <= path.size())
    {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        TypeTreeIterator child = node.Children();
        while (!child.IsNull() && name != child.GetName())
            child = child.Next();
        node = child;
        start = slash + 1;
    }
    return node;
}

std::string Described(const TypeTree& tree, const std::string& path)
{
    const TypeTreeIterator node = NodeAt(tree, path);
    return node.IsNull() ? "(no node " + path + ")" : DescribeTypeTree(node);
}

std::vector<std::string> FieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.GetName());
    return names;
}

// Indents every line of a description by one level.
std::string Indented(const std::string& description)
{
    std::string out;
    size_t start = 0;
    while (start < description.size())
    {
        const size_t end = description.find('\n', start) + 1;
        out += " " + description.substr(start, end - start);
        start = end;
    }
    return out;
}

const char kFloatRGBA[] = " r:float:4:200000\n g:float:4:200000\n b:float:4:200000\n a:float:4:200000\n";
const char kReferenceFields[] = " m_FileID:int:4:800001\n m_PathID:SInt64:8:800001\n";
const char kCharArray[] = " Array:Array:-1:4001:array\n  size:int:4:1\n  data:char:1:1\n";

std::string StringNode(const std::string& name, const char* flags = "8000")
{
    return name + ":string:-1:" + flags + "\n" + kCharArray;
}

std::string MatrixNode()
{
    // Column by column, as the binary kinds store the floats.
    std::string out = "matrix:Matrix4x4f:64\n";
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            out += " e" + std::to_string(row) + std::to_string(column) + ":float:4\n";
    return out;
}

std::string GradientNode()
{
    std::string out = "gradient:Gradient:166:8000:v2\n";
    for (int index = 0; index < 8; ++index)
        out += " key" + std::to_string(index) + ":ColorRGBA:16:200000\n" + Indented(kFloatRGBA);
    for (const char* times : {"ctime", "atime"})
        for (int index = 0; index < 8; ++index)
            out += std::string(" ") + times + std::to_string(index) + ":UInt16:2\n";
    return out + " m_Mode:int:4\n m_NumColorKeys:UInt8:1\n m_NumAlphaKeys:UInt8:1:4000\n";
}

// The style layout of the GUI module's style class under a node of the given name.
std::string StyleLayout(const std::string& name)
{
    std::string out = name + ":GUIStyle:-1:8000\n" + Indented(StringNode("m_Name", "c000"));
    for (const char* state :
         {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"})
        out += std::string(" ") + state + ":GUIStyleState:28\n" + "  m_Background:PPtr<Texture2D>:12\n" +
               Indented(Indented(kReferenceFields)) + "  m_TextColor:ColorRGBA:16:200000\n" +
               Indented(Indented(kFloatRGBA));
    for (const char* offsets : {"m_Border", "m_Margin", "m_Padding", "m_Overflow"})
        out += std::string(" ") + offsets +
               ":RectOffset:16\n  m_Left:int:4\n  m_Right:int:4\n  m_Top:int:4\n  m_Bottom:int:4\n";
    out += " m_Font:PPtr<Font>:12\n" + Indented(kReferenceFields);
    return out + " m_FontSize:int:4\n m_FontStyle:int:4\n m_Alignment:int:4\n m_WordWrap:bool:1\n"
                 " m_RichText:bool:1:4000\n m_TextClipping:int:4\n m_ImagePosition:int:4\n"
                 " m_ContentOffset:Vector2f:8:200000\n  x:float:4:200000\n  y:float:4:200000\n"
                 " m_FixedWidth:float:4\n m_FixedHeight:float:4\n m_StretchWidth:bool:1\n"
                 " m_StretchHeight:bool:1:4000\n";
}

// Reports the test assembly's "GUIStyle" class as the style class while it lives; the handler
// tables are rebuilt so that they append the style entry.
class RegisteredTestIMGUI : public IIMGUI
{
  public:
    RegisteredTestIMGUI()
    {
        SetIIMGUI(this);
        DestroyManagedTransferHandlerTables();
        CreateManagedTransferHandlerTables();
    }
    ~RegisteredTestIMGUI() override { SetIIMGUI(nullptr); }
    ScriptingClassPtr GetGUIStyleClass() override { return TestClass("GUIStyle"); }
};

class ManagedTypeTreeBuildTest : public ManagedFieldTransferFixture
{
  protected:
    void SetUp() override
    {
        ManagedFieldTransferFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Compiled code declares these as List<int> and Foo; those classes exist only once the
        // runtime runs.
        ScriptingClassGetFieldByName(TestClass("Arrays"), "list")->type =
            ScriptingClassGetType(Managed::System::Collections::Generic::List<int32_t>::Class());
        ScriptingClassPtr foo = TestClass("Foo");
        if (foo == nullptr)
            foo = torvic_class_define(torvic_image_loaded(kFieldTransferTestAssembly), "TypeTrees", "Foo",
                                      GetCoreScriptingClasses()->Object, kTorvicTypePublic);
        ScriptingClassGetFieldByName(TestClass("References"), "target")->type = ScriptingClassGetType(foo);
        ScriptingClassGetFieldByName(TestClass("References"), "targets")->type =
            ScriptingClassGetType(ScriptingArrayClassOf(foo, 1));
    }
};

TEST_F(ManagedTypeTreeBuildTest, EveryEntryDescribesItsFieldWithItsOwnNodes)
{
    struct Case
    {
        const char* field;
        std::string expected;
    };
    // Boolean and Byte differ only by 0x100, Char and UInt16 only by 0x2000000; 1- and 2-byte
    // values carry the align-after mark. Color32 and Color share "ColorRGBA".
    const Case cases[] = {
        {"number", "number:int:4\n"},
        {"toggle", "toggle:UInt8:1:4100\n"},
        {"byteValue", "byteValue:UInt8:1:4000\n"},
        {"single", "single:float:4\n"},
        {"text", StringNode("text")},
        {"position", "position:Vector3f:12:200000\n x:float:4:200000\n y:float:4:200000\n z:float:4:200000\n"},
        {"offset", "offset:Vector2f:8:200000\n x:float:4:200000\n y:float:4:200000\n"},
        {"rotation", "rotation:Quaternionf:16:200000\n x:float:4:200000\n y:float:4:200000\n z:float:4:200000\n"
                     " w:float:4:200000\n"},
        {"color", std::string("color:ColorRGBA:16:200000\n") + kFloatRGBA},
        {"bounds", "bounds:AABB:24\n m_Center:Vector3f:12:200000\n  x:float:4:200000\n  y:float:4:200000\n"
                   "  z:float:4:200000\n m_Extent:Vector3f:12:200000\n  x:float:4:200000\n  y:float:4:200000\n"
                   "  z:float:4:200000\n"},
        {"shortValue", "shortValue:SInt16:2:4000\n"},
        {"longValue", "longValue:SInt64:8\n"},
        {"letter", "letter:UInt16:2:2004000\n"},
        {"unsignedShort", "unsignedShort:UInt16:2:4000\n"},
        {"vector4", "vector4:Vector4f:16:200000\n x:float:4:200000\n y:float:4:200000\n z:float:4:200000\n"
                    " w:float:4:200000\n"},
        {"rect", "rect:Rectf:16:v2\n x:float:4\n y:float:4\n width:float:4\n height:float:4\n"},
        {"matrix", MatrixNode()},
        {"tint", "tint:ColorRGBA:4:v2\n rgba:unsigned int:4:1\n"},
        {"layers", "layers:BitField:4:v2\n m_Bits:unsigned int:4:400001\n"},
        {"property", "property:string:4:8000\n id:int:4:4000\n"},
        {"curve", "curve:AnimationCurve:-1:8000:v2\n m_Curve:vector:-1:8000\n  Array:Array:-1:4000:array\n"
                  "   size:int:4\n   data:Keyframe:28\n    time:float:4\n    value:float:4\n    inSlope:float:4\n"
                  "    outSlope:float:4\n    weightedMode:int:4\n    inWeight:float:4\n    outWeight:float:4\n"
                  " m_PreInfinity:int:4\n m_PostInfinity:int:4\n m_RotationOrder:int:4\n"},
        {"gradient", GradientNode()},
        {"padding", "padding:RectOffset:16\n m_Left:int:4\n m_Right:int:4\n m_Top:int:4\n m_Bottom:int:4\n"},
        {"signedByte", "signedByte:SInt8:1:4000\n"},
        {"unsignedInt", "unsignedInt:unsigned int:4\n"},
        {"unsignedLong", "unsignedLong:UInt64:8\n"},
        {"ratio", "ratio:double:8\n"},
    };
    const auto cache = CreateMonoScriptCache(TestClass("Entries"));
    Entries* entries = NewInstance<Entries>("Entries");
    const TypeTree tree = BuildTypeTree(entries, cache.get());

    std::vector<std::string> expectedNames;
    for (const Case& testCase : cases)
    {
        expectedNames.push_back(testCase.field);
        EXPECT_EQ(Described(tree, testCase.field), testCase.expected);
    }
    EXPECT_EQ(FieldNames(tree), expectedNames);
    EXPECT_EQ(tree.Root().GetNode().m_MetaFlag, kTransferMetaContainsAlignedData);
    EXPECT_EQ(entries->curve, nullptr) << "values wrapped by objects are described without creating them";

    // Fields in place record their offsets in the instance (bit 31 set); the children of values
    // held by objects record none.
    auto offsetOf = [](const char* field, int32_t inside)
    {
        return static_cast<int32_t>(
            (ScriptingFieldGetOffset(ScriptingClassGetFieldByName(TestClass("Entries"), field)) + inside) |
            0x80000000u);
    };
    EXPECT_EQ(NodeAt(tree, "number").GetByteOffset(), offsetOf("number", 0));
    EXPECT_EQ(NodeAt(tree, "bounds/m_Extent/y").GetByteOffset(), offsetOf("bounds", 16));
    EXPECT_EQ(NodeAt(tree, "matrix/e01").GetByteOffset(), offsetOf("matrix", 16)) << "e01 is row 0 of column 1";
    EXPECT_EQ(NodeAt(tree, "curve").GetByteOffset(), offsetOf("curve", 0));
    EXPECT_EQ(NodeAt(tree, "curve/m_PreInfinity").GetByteOffset(), -1);
    EXPECT_EQ(NodeAt(tree, "padding/m_Top").GetByteOffset(), -1);
}

TEST_F(ManagedTypeTreeBuildTest, ArraysListsAndFixedBuffersGiveTheSameNodesWhateverTheArrayHolds)
{
    const std::string intVector = ":vector:-1:8000\n Array:Array:-1:4000:array\n  size:int:4\n  data:int:4\n";
    const struct
    {
        const char* field;
        std::string expected;
    } cases[] = {
        {"numbers", "numbers" + intVector},
        {"filled", "filled" + intVector},
        {"list", "list" + intVector},
        {"bytes", "bytes:vector:-1:c000\n Array:Array:-1:4000:array\n  size:int:4\n  data:UInt8:1\n"},
        // Aligned data inside the element marks the "Array" node too.
        {"names",
         "names:vector:-1:8000\n Array:Array:-1:c000:array\n  size:int:4\n" + Indented(Indented(StringNode("data")))},
        // The buffer's flag 0x8000000 reaches every node; its length is not described.
        {"holder/values", "values:vector:-1:8008000\n Array:Array:-1:8004000:array\n  size:int:4:8000000\n"
                          "  data:int:4:8000000\n"},
    };
    const auto cache = CreateMonoScriptCache(TestClass("Arrays"));
    Arrays* arrays = NewInstance<Arrays>("Arrays");
    ScriptingArrayPtr filled = ScriptingArrayNew(GetCommonScriptingClasses().Int32, 4, 3);
    arrays->filled = reinterpret_cast<TorvicArrayOf<int32_t>*>(filled);
    const TypeTree tree = BuildTypeTree(arrays, cache.get());
    for (const auto& testCase : cases)
        EXPECT_EQ(Described(tree, testCase.field), testCase.expected);
    EXPECT_EQ(arrays->numbers, nullptr) << "a missing array is not created";
    EXPECT_EQ(arrays->list, nullptr) << "a missing list is not created";
    EXPECT_EQ(reinterpret_cast<ScriptingArrayPtr>(arrays->filled), filled);
    EXPECT_EQ(ScriptingArrayGetLength(filled), 3u);
}

TEST_F(ManagedTypeTreeBuildTest, NestedObjectsAreCreatedAndKeptAndNestedArraysAreTypedByTheirClass)
{
    const struct
    {
        const char* field;
        const char* expected;
    } cases[] = {
        {"inner", "inner:Inner:4\n value:int:4\n"},
        {"pair", "pair:Pair:5:8000\n a:int:4\n b:UInt8:1:4000\n"},
        {"inners", "inners:Inner:-1\n Array:Array:-1:array\n  size:int:4\n  data:Inner:4\n   value:int:4\n"},
        {"pairs", "pairs:Pair:-1:8000\n Array:Array:-1:8000:array\n  size:int:4\n  data:Pair:5:8000\n"
                  "   a:int:4\n   b:UInt8:1:4000\n"},
    };
    Nesting* nesting = NewInstance<Nesting>("Nesting");
    ScriptingArrayPtr inners = ScriptingArrayNew(TestClass("Inner"), sizeof(void*), 1);
    nesting->inners = reinterpret_cast<TorvicArrayOf<Inner*>*>(inners);
    // Without a script-class record the list is built for the one transfer.
    const TypeTree tree = BuildTypeTree(nesting, nullptr);
    for (const auto& testCase : cases)
        EXPECT_EQ(Described(tree, testCase.field), testCase.expected);
    EXPECT_EQ(FieldNames(tree), (std::vector<std::string>{"inner", "pair", "inners", "pairs"}))
        << "callback commands add no nodes";
    const int32_t pairOffset = ScriptingFieldGetOffset(ScriptingClassGetFieldByName(TestClass("Nesting"), "pair"));
    EXPECT_EQ(NodeAt(tree, "pair/b").GetByteOffset(), static_cast<int32_t>((pairOffset + 4) | 0x80000000u))
        << "struct fields are addressed in place";

    ASSERT_NE(nesting->inner, nullptr) << "the null nested object is created and stored";
    Inner* created = nesting->inner;
    EXPECT_EQ(created->value, 9) << "its constructor ran";
    EXPECT_EQ(created->callbacks, 0) << "no serialization callback runs";
    EXPECT_EQ(GetScriptingArrayObjectElement(inners, 0), nullptr) << "array elements are not visited";
    EXPECT_EQ(nesting->pairs, nullptr);
    BuildTypeTree(nesting, nullptr);
    EXPECT_EQ(nesting->inner, created) << "an existing nested object is kept";
}

TEST_F(ManagedTypeTreeBuildTest, AnElementClassThatCannotBeNamedIsGenericMono)
{
    const auto cache = CreateMonoScriptCache(TestClass("Nesting"));
    const ManagedCommandArray& commands = *GetManagedTransferCommands(cache.get(), kManagedTypeTreeBuild, nullptr);
    std::vector<ManagedTransferCommand> inners;
    for (size_t index = 0; index < commands.size(); ++index)
        if (commands[index].name != nullptr && std::strcmp(commands[index].name, "inners") == 0)
            inners.assign(commands.begin() + index, commands.begin() + index + 1 + commands[index].nestedCount);
    ASSERT_FALSE(inners.empty());
    inners[0].elementClass = nullptr;
    inners[0].elementClassName = nullptr;

    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    const int32_t count = static_cast<int32_t>(inners.size());
    ManagedCommandCursor cursor = {inners.data(), inners.data(), inners.data() + count, count, count};
    RunManagedTransferCommands(cursor, &builder, {1, nullptr, TestClass("Nesting"), -1});
    builder.EndTransfer();
    EXPECT_EQ(Described(tree, "inners"),
              "inners:Generic Mono:-1\n Array:Array:-1:array\n  size:int:4\n  data:Generic Mono:4\n   value:int:4\n");
}

TEST_F(ManagedTypeTreeBuildTest, EngineObjectReferencesAreTypedByTheirManagedClass)
{
    const auto cache = CreateMonoScriptCache(TestClass("References"));
    const TypeTree tree = BuildTypeTree(NewInstance<References>("References"), cache.get());
    EXPECT_EQ(Described(tree, "target"), std::string("target:PPtr<$Foo>:12\n") + kReferenceFields);
    EXPECT_EQ(Described(tree, "targets"), "targets:vector:-1:8000\n Array:Array:-1:4000:array\n  size:int:4\n"
                                          "  data:PPtr<$Foo>:12\n" +
                                              Indented(Indented(kReferenceFields)));
}

TEST_F(ManagedTypeTreeBuildTest, StyleFieldsGetTheStyleLayoutOnlyWhileTheGUIModuleIsRegistered)
{
    {
        const TypeTree tree = BuildTypeTree(NewInstance<Styled>("Styled"), nullptr);
        EXPECT_EQ(Described(tree, "style"), "style:GUIStyle:4\n m_Value:int:4\n");
        EXPECT_EQ(GetManagedTransferHandlerTable(kManagedTypeTreeBuild)->entries.size(),
                  static_cast<size_t>(kManagedEntryCount));
    }
    RegisteredTestIMGUI imgui;
    const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kManagedTypeTreeBuild);
    ASSERT_EQ(table.entries.size(), static_cast<size_t>(kManagedEntryCount) + 1);
    EXPECT_EQ(table.entries.back().klass, TestClass("GUIStyle"));
    EXPECT_EQ(table.entries.back().holdsReferences, 1);
    EXPECT_EQ(table.entries.back().fixedBufferHandler, nullptr);

    Styled* styled = NewInstance<Styled>("Styled");
    const TypeTree tree = BuildTypeTree(styled, nullptr);
    EXPECT_EQ(Described(tree, "style"), StyleLayout("style"));
    EXPECT_EQ(Described(tree, "styles"), "styles:vector:-1:8000\n Array:Array:-1:c000:array\n  size:int:4\n" +
                                             Indented(Indented(StyleLayout("data"))));
    EXPECT_EQ(styled->style, nullptr) << "a style is described from the default layout, not created";
}
} // namespace ManagedTypeTreeBuildTests

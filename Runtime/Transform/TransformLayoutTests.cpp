#include "Runtime/Transform/RectTransformLayout.h"
#include "Runtime/Transform/TransformLayout.h"
#include "Runtime/Transform/TransformTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A write records every step; a read replays them, and a step whose kind or name does not come
// next reads as absent.
class RecordingTransfer
{
  public:
    enum Kind
    {
        kBegin,
        kEnd,
        kArrayBegin,
        kArrayEnd,
        kValue,
    };
    struct Step
    {
        Kind kind;
        std::string name;
        double number;
    };

    RecordingTransfer(bool reading, uint32_t options) : m_Reading(reading), m_Options(options) {}

    bool IsReading() const { return m_Reading; }
    uint32_t GetOptions() const { return m_Options; }
    int32_t GetDataVersion() const { return 5; }
    bool BeginField(const char* name) { return Take(kBegin, name, nullptr); }
    void EndField() { Take(kEnd, "", nullptr); }
    bool BeginArray(const char* name, int32_t& count)
    {
        double number = count;
        const bool present = Take(kArrayBegin, name, &number);
        count = int32_t(number);
        return present;
    }
    void EndArray() { Take(kArrayEnd, "", nullptr); }
    template <typename T> bool Transfer(const char* name, T& value)
    {
        double number = double(value);
        if (!Take(kValue, name, &number))
            return false;
        value = T(number);
        return true;
    }

    RecordingTransfer Replay(uint32_t options) const
    {
        RecordingTransfer read(true, options);
        read.steps = steps;
        return read;
    }
    std::vector<std::string> FieldNames() const
    {
        std::vector<std::string> names;
        for (const Step& step : steps)
            if (step.kind == kBegin || step.kind == kArrayBegin)
                names.push_back(step.name);
        return names;
    }
    // Renames the first field called `from`.
    void Rename(const char* from, const char* to)
    {
        for (Step& step : steps)
            if (step.name == from)
            {
                step.name = to;
                return;
            }
    }

    std::vector<Step> steps;

  private:
    bool Take(Kind kind, const char* name, double* number)
    {
        if (!m_Reading)
        {
            steps.push_back({kind, name, number != nullptr ? *number : 0.0});
            return true;
        }
        if (m_Cursor >= steps.size() || steps[m_Cursor].kind != kind || steps[m_Cursor].name != name)
            return false;
        if (number != nullptr)
            *number = steps[m_Cursor].number;
        ++m_Cursor;
        return true;
    }

    bool m_Reading;
    uint32_t m_Options;
    size_t m_Cursor = 0;
};

class TransformLayout : public TransformTest
{
};

TEST_F(TransformLayout, FieldsComeInTheDocumentedOrder)
{
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node", &parent);
    MakeNode("child", &node);
    RecordingTransfer write(false, 0);
    TransferTransformLayout(node, write);
    EXPECT_EQ(write.FieldNames(), (std::vector<std::string>{"m_GameObject", "m_LocalRotation", "m_LocalPosition",
                                                             "m_LocalScale", "m_Children", "data", "m_Father"}));
    RecordingTransfer omitted(false, kTransferOptionOmitComponentLinks);
    TransferTransformLayout(node, omitted);
    EXPECT_EQ(omitted.FieldNames(),
              (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale"}));
}

TEST_F(TransformLayout, ValuesAndLinksRoundTripAndReachTheStorage)
{
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node", &parent);
    Transform& child = MakeNode("child", &node);
    node.SetLocalTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(4, 5, 6));
    RecordingTransfer write(false, 0);
    TransferTransformLayout(node, write);

    Transform& loaded = Make<Transform>();
    RecordingTransfer read = write.Replay(0);
    TransferTransformLayout(loaded, read);
    EXPECT_EQ(loaded.GetSerializedLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(loaded.GetSerializedLocalRotation(), node.GetLocalRotation());
    EXPECT_EQ(loaded.GetSerializedLocalScale(), Vector3f(4, 5, 6));
    EXPECT_EQ(loaded.GetParent(), &parent);
    ASSERT_EQ(loaded.GetChildCount(), 1u);
    EXPECT_EQ(&loaded.GetChild(0), &child);
    loaded.SetParentInternal(nullptr);
    loaded.GetChildrenInternal().clear();

    // A transform that already has storage takes the read values into it.
    Transform& placed = MakeNode("placed");
    RecordingTransfer values(false, kTransferOptionOmitComponentLinks);
    TransferTransformLayout(node, values);
    RecordingTransfer readValues = values.Replay(kTransferOptionOmitComponentLinks);
    TransferTransformLayout(placed, readValues);
    EXPECT_EQ(placed.GetLocalScale(), Vector3f(4, 5, 6));
}

TEST_F(TransformLayout, ReferencesToOtherClassesReadAsNull)
{
    Transform& node = MakeNode("node");
    RecordingTransfer write(false, 0);
    TransferTransformLayout(node, write);
    // Point the father reference at the game object instead of a transform.
    for (size_t i = 0; i + 1 < write.steps.size(); ++i)
        if (write.steps[i].name == "m_Father")
            write.steps[i + 1].number = double(node.GetGameObject().GetInstanceID());
    Transform& loaded = Make<Transform>();
    RecordingTransfer read = write.Replay(0);
    TransferTransformLayout(loaded, read);
    EXPECT_EQ(loaded.GetParent(), nullptr);
}

TEST_F(TransformLayout, RectFieldsFollowAndAcceptTheFormerName)
{
    RectTransform& rect = MakeRect("rect");
    rect.SetAnchoredPosition(Vector2f(7, 8));
    rect.SetSizeDelta(Vector2f(30, 40));
    RecordingTransfer write(false, kTransferOptionOmitComponentLinks);
    TransferRectTransformLayout(rect, write);
    EXPECT_EQ(write.FieldNames(),
              (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_AnchorMin",
                                        "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"}));
    write.Rename("m_AnchoredPosition", "m_Position");
    RectTransform& loaded = Make<RectTransform>();
    RecordingTransfer read = write.Replay(kTransferOptionOmitComponentLinks);
    TransferRectTransformLayout(loaded, read);
    EXPECT_EQ(loaded.GetAnchoredPosition(), Vector2f(7, 8));
    EXPECT_EQ(loaded.GetSizeDelta(), Vector2f(30, 40));
}
} // namespace

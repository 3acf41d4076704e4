/*
 * Checks the billboard vectors against cameras whose results can be worked out by hand, then the
 * keyword and the scope's restore. The keyword index is -1 until the runtime initializations have
 * run, so a global test environment runs them before the first test. Each test starts with a newly
 * initialized value table and its own keyword set.
 */
#include "Runtime/Graphics/Billboard/BillboardParams.h"

#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class BillboardEnvironment : public testing::Environment
{
  public:
    void SetUp() override { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); }
    void TearDown() override { RegisterRuntimeInitializeAndCleanup::ExecuteCleanup(); }
};
// GoogleTest takes ownership of the environment. Registering it from a static initializer puts it
// in place before main runs the tests.
testing::Environment* const g_BillboardEnvironment = testing::AddGlobalTestEnvironment(new BillboardEnvironment);

// A world-to-camera matrix of a camera at the origin whose axes in world space are the rows.
Matrix4x4f ViewWithAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    // Starting from identity leaves the translation at zero, which puts the camera at the origin.
    Matrix4x4f view;
    view.SetIdentity();
    const Vector3f rows[3] = {x, y, z};
    for (int row = 0; row < 3; ++row)
    {
        view.Get(row, 0) = rows[row].x;
        view.Get(row, 1) = rows[row].y;
        view.Get(row, 2) = rows[row].z;
    }
    return view;
}

void ExpectNear(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
    EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}

class BillboardParamsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Builtins = std::make_unique<BuiltinParamValues>();
        InitBuiltinParamValues(*m_Builtins);
    }
    Vector4f Vector(int32_t index) const { return m_Builtins->vectors[index]; }

    std::unique_ptr<BuiltinParamValues> m_Builtins;
    ShaderKeywordSet m_Keywords;
};

TEST_F(BillboardParamsTest, TheVectorsSitAtTheirBuiltinNamesAndTheKeywordIsRegistered)
{
    // Starts at a value that matches none of the three positions, so a lookup that leaves it
    // untouched fails the comparison.
    int32_t index = -1;
    ASSERT_TRUE(FindBuiltinVector("vorun_BillboardTangent", index));
    EXPECT_EQ(index, kShaderVecBillboardTangent);
    ASSERT_TRUE(FindBuiltinVector("vorun_BillboardNormal", index));
    EXPECT_EQ(index, kShaderVecBillboardNormal);
    ASSERT_TRUE(FindBuiltinVector("vorun_BillboardCameraParams", index));
    EXPECT_EQ(index, kShaderVecBillboardCameraParams);
    // The keyword is not one of the built-in ones, so its index lies at or after their count.
    EXPECT_GE(GetBillboardFaceCameraPosKeyword(), kBuiltinShaderKeywordCount);
    // Asking for the same name again gives the existing index, not a new one.
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("BILLBOARD_FACE_CAMERA_POS"), GetBillboardFaceCameraPosKeyword());
}

TEST_F(BillboardParamsTest, CamerasAlongPlusAndMinusZ)
{
    // Looking along +z: the camera's z axis is (0, 0, -1) in world space.
    m_Builtins->changed = 0;
    // Tangent: (0, 0, -1) x (0, 1, 0) = (1, 0, 0). Normal: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    // Angle: atan2(-1, 0) = -pi/2, plus a full turn is 3 pi/2.
    const float along = SetBillboardCameraParams(m_Keywords, *m_Builtins, true,
                                                 ViewWithAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), Vector3f(1, 2, 3));
    EXPECT_NEAR(along, 3.0f * static_cast<float>(M_PI) / 2.0f, 1e-6f);
    ExpectNear(Vector(kShaderVecBillboardTangent), Vector4f(1, 0, 0, 0));
    ExpectNear(Vector(kShaderVecBillboardNormal), Vector4f(0, 0, -1, 0));
    ExpectNear(Vector(kShaderVecBillboardCameraParams), Vector4f(1, 2, 3, along));
    EXPECT_EQ(m_Builtins->changed, 1);
    EXPECT_TRUE(m_Keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));

    // The opposite camera gives tangent (-1, 0, 0) and atan2(1, 0) = pi/2, which needs no added
    // turn. Passing false must also clear the keyword that the first call enabled.
    const float against = SetBillboardCameraParams(m_Keywords, *m_Builtins, false,
                                                   ViewWithAxes({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}), Vector3f::zero);
    EXPECT_NEAR(against, static_cast<float>(M_PI) / 2.0f, 1e-6f);
    ExpectNear(Vector(kShaderVecBillboardTangent), Vector4f(-1, 0, 0, 0));
    ExpectNear(Vector(kShaderVecBillboardNormal), Vector4f(0, 0, 1, 0));
    EXPECT_FALSE(m_Keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
}

TEST_F(BillboardParamsTest, LookingStraightDownTakesTheCameraXAxisAndStillAUnitNormal)
{
    // z axis straight up (the camera looks down); x axis not of unit length, kept as it is.
    SetBillboardCameraParams(m_Keywords, *m_Builtins, false, ViewWithAxes({0, 0, 2}, {1, 0, 0}, {0, 1, 0}),
                             Vector3f::zero);
    // The z axis is parallel to the world's y axis, so the cross product is zero and the x axis is
    // taken with its length of 2.
    ExpectNear(Vector(kShaderVecBillboardTangent), Vector4f(0, 0, 2, 0));
    const Vector4f normal = Vector(kShaderVecBillboardNormal);
    EXPECT_NEAR(std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z), 1.0f, 1e-6f);
    // (0, 1, 0) x (0, 0, 2) = (2, 0, 0), brought to length 1.
    ExpectNear(normal, Vector4f(1, 0, 0, 0));
}

TEST_F(BillboardParamsTest, TheScopeRestoresOnlyWhenItWasSet)
{
    const int32_t keyword = GetBillboardFaceCameraPosKeyword();
    m_Keywords.Enable(keyword);
    m_Builtins->vectors[kShaderVecBillboardTangent] = Vector4f(7, 7, 7, 7);
    {
        BillboardParamsScope untouched(m_Keywords, *m_Builtins);
        // Written while the scope is alive but not through Set, so the destructor must leave the
        // 8s in place.
        m_Builtins->vectors[kShaderVecBillboardTangent] = Vector4f(8, 8, 8, 8);
    }
    ExpectNear(Vector(kShaderVecBillboardTangent), Vector4f(8, 8, 8, 8));

    // These values must be in place before the next scope is constructed, because that is when it
    // takes its copy.
    m_Builtins->vectors[kShaderVecBillboardTangent] = Vector4f(7, 7, 7, 7);
    m_Builtins->vectors[kShaderVecBillboardCameraParams] = Vector4f(1, 1, 1, 1);
    {
        BillboardParamsScope scope(m_Keywords, *m_Builtins);
        scope.Set(false, ViewWithAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), Vector3f(5, 5, 5));
        EXPECT_FALSE(m_Keywords.IsEnabled(keyword));
        ExpectNear(Vector(kShaderVecBillboardTangent), Vector4f(1, 0, 0, 0));
        // Cleared after Set, so the 1 checked at the end can only come from the destructor.
        m_Builtins->changed = 0;
    }
    // Enabled before the scope, disabled by Set, and enabled again by the restore.
    EXPECT_TRUE(m_Keywords.IsEnabled(keyword));
    ExpectNear(Vector(kShaderVecBillboardTangent), Vector4f(7, 7, 7, 7));
    ExpectNear(Vector(kShaderVecBillboardCameraParams), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(m_Builtins->changed, 1);
}
} // namespace

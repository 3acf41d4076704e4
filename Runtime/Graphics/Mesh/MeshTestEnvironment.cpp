/*
 * Starts the object model with the mesh test classes before the first test and cleans it up after
 * the last.
 */
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class MeshEnvironment : public testing::Environment
{
  public:
    void SetUp() override { InitializeObjectModel(&RegisterMeshTestClasses); }
    void TearDown() override { CleanupObjectModel(); }
};
// Registered during static initialization, before the tests run; googletest owns and deletes the
// environment.
testing::Environment* const g_MeshEnvironment = testing::AddGlobalTestEnvironment(new MeshEnvironment);
} // namespace

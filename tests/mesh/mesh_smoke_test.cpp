/*
 * Checks that a default-constructed mesh reports zero faces.
 */
#include <gtest/gtest.h>

#include "mesh/mesh.h"

TEST(mesh_build, an_empty_mesh_has_no_faces) { EXPECT_EQ(cMesh().face_count(), 0u); }

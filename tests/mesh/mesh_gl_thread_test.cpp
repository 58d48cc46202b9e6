// The GL seam's thread check: once a thread owns the GL context, a GL call
// from any other thread stops the program with a message (builds with tests).
#include <gtest/gtest.h>

#include <thread>

#include "mesh/mesh_gl.h"

namespace {

// Calls the seam from a second thread and waits for it.
void call_from_another_thread()
{
    std::thread worker([] { mesh_gl(); });
    worker.join();
}

class Mesh_gl_thread : public ::testing::Test {
protected:
    void TearDown() override { set_gl_thread(std::thread::id()); }
};

} // namespace

TEST_F(Mesh_gl_thread, another_thread_stops_the_program_once_a_thread_owns_the_context)
{
#ifndef OVRA_CHECK_GL_THREAD
    FAIL() << "builds with tests check the GL thread";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            set_gl_thread(std::this_thread::get_id());
            call_from_another_thread();
        },
        "GL call from a thread that does not own the GL context");
}

TEST_F(Mesh_gl_thread, the_owner_and_an_unowned_context_pass)
{
    // Nothing owns the context yet: every thread may call.
    call_from_another_thread();
    set_gl_thread(std::this_thread::get_id());
    EXPECT_EQ(&mesh_gl(), &mesh_gl());
}

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "app/platform/key_state.h"

namespace {

// Caps Lock locked and unlocked on the test's X server through XKB, read
// back by the default key state source.
TEST(X11_key_state, caps_lock_follows_the_servers_lock_state)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "no X server (DISPLAY)";
    install_key_state_source(nullptr);
    XkbLockModifiers(d, XkbUseCoreKbd, LockMask, LockMask);
    XSync(d, False);
    EXPECT_TRUE(caps_lock_on());
    XkbLockModifiers(d, XkbUseCoreKbd, LockMask, 0);
    XSync(d, False);
    EXPECT_FALSE(caps_lock_on());
    // No key is held on a server nobody types on.
    EXPECT_EQ(async_key_down(k_vk_shift), 0);
    EXPECT_EQ(async_key_down('A'), 0);
    XCloseDisplay(d);
}

} // namespace

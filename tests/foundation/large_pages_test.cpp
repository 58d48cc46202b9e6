// When the program starts again with the allocator asking for large pages,
// and with which GLIBC_TUNABLES value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/process_memory.h"

namespace {

struct cLarge_page_case {
    const char* mode;      // first line of the kernel's large-page setting
    const char* tunables;  // GLIBC_TUNABLES now; null when unset
    const char* expected;  // the value to start again with; "" for no start again
};

TEST(large_pages, start_again_only_where_the_allocator_must_be_asked)
{
    const char* const madvise = "always [madvise] never";
    const cLarge_page_case cases[] = {
        {madvise, nullptr, "glibc.malloc.hugetlb=1"},
        {madvise, "", "glibc.malloc.hugetlb=1"},
        // The user's own tunables are kept, ours added after them.
        {madvise, "glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        {madvise, "glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0",
         "glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        // A name that only begins like ours is another tunable.
        {madvise, "glibc.malloc.hugetl=1", "glibc.malloc.hugetl=1:glibc.malloc.hugetlb=1"},
        // Set already, by the user (even to off) or by the start before: no
        // start again, so the program never loops.
        {madvise, "glibc.malloc.hugetlb=0", ""},
        {madvise, "glibc.malloc.hugetlb=1", ""},
        {madvise, "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1", ""},
        {madvise, "glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=0", ""},
        // Large pages for all memory already, or for none, or a setting
        // that cannot be read as either.
        {"[always] madvise never", nullptr, ""},
        {"always madvise [never]", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const cLarge_page_case& c : cases)
        EXPECT_EQ(tunables_asking_for_large_pages(c.tunables, c.mode), c.expected)
            << "mode \"" << c.mode << "\", tunables " << (c.tunables ? c.tunables : "(unset)");
}

// The process's value of a variable, put back when the test ends.
class cKept_variable {
public:
    explicit cKept_variable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~cKept_variable()
    {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The process started again gives the programs it starts the user's
// GLIBC_TUNABLES, not the one it was started with; any other process
// changes nothing.
TEST(large_pages, the_process_started_again_puts_the_environment_back)
{
    const cKept_variable tunables("GLIBC_TUNABLES"), before("OVRA_GLIBC_TUNABLES_BEFORE");

    setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1", 1);
    setenv("OVRA_GLIBC_TUNABLES_BEFORE", "1glibc.malloc.tcache_count=0", 1);
    EXPECT_TRUE(restore_environment_after_start_again());
    EXPECT_EQ(variable("GLIBC_TUNABLES"), "glibc.malloc.tcache_count=0");
    EXPECT_EQ(variable("OVRA_GLIBC_TUNABLES_BEFORE"), std::nullopt);

    // Set but empty before: set and empty again.
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    setenv("OVRA_GLIBC_TUNABLES_BEFORE", "1", 1);
    EXPECT_TRUE(restore_environment_after_start_again());
    EXPECT_EQ(variable("GLIBC_TUNABLES"), "");

    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    setenv("OVRA_GLIBC_TUNABLES_BEFORE", "0", 1);
    EXPECT_TRUE(restore_environment_after_start_again());
    EXPECT_EQ(variable("GLIBC_TUNABLES"), std::nullopt);
    EXPECT_EQ(variable("OVRA_GLIBC_TUNABLES_BEFORE"), std::nullopt);

    // Not a process started again: the user's own value stays.
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    EXPECT_FALSE(restore_environment_after_start_again());
    EXPECT_EQ(variable("GLIBC_TUNABLES"), "glibc.malloc.hugetlb=1");
}

} // namespace

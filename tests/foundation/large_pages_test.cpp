// When the program starts again with the allocator asking for large pages,
// and with which GLIBC_TUNABLES value.
#include <gtest/gtest.h>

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

} // namespace

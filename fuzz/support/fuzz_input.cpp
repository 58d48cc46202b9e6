/*
 * Turns raw bytes into something path-based readers can open, and gives writers one scratch folder
 * per process. An input object keeps its descriptor open for life, since the path it hands out
 * names that descriptor. Setup failures end in fuzz_fail, which does not return.
 */
#include "fuzz/support/fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/mman.h>
#include <unistd.h>

cFuzz_input_file::cFuzz_input_file()
{
    fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd_ < 0) fuzz_fail("memfd_create failed");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

cFuzz_input_file::~cFuzz_input_file()
{
    if (fd_ >= 0) ::close(fd_);
}

void cFuzz_input_file::put(const uint8_t* data, size_t size)
{
    // Emptying first keeps a shorter input from leaving the previous one's tail.
    if (ftruncate(fd_, 0) != 0) fuzz_fail("ftruncate of the input file failed");
    size_t done = 0;
    while (done < size) {
        ssize_t w = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
        if (w <= 0) fuzz_fail("writing the input file failed");
        done += static_cast<size_t>(w);
    }
}

namespace {

std::string g_scratch;

void remove_scratch()
{
    std::error_code ignored;
    if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ignored);
}

} // namespace

const std::string& fuzz_scratch_folder()
{
    if (!g_scratch.empty()) return g_scratch;
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    // mkdtemp overwrites the six X in place, so the pattern must be a writable string.
    std::string pattern = std::string(base) + "/ovra-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fuzz_fail("cannot create the scratch folder");
    g_scratch = pattern + "/";
    std::atexit(remove_scratch);
    return g_scratch;
}

void fuzz_fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

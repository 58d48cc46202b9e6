#pragma once
// Helpers shared by the fuzz entry functions: readers that take a path get
// the input through an in-memory file, and those that write get a private
// scratch folder in memory. Both live for the whole process.
#include <cstddef>
#include <cstdint>
#include <string>

// An anonymous in-memory file (memfd) reachable by a path; each put()
// replaces its whole contents.
class cFuzz_input_file {
public:
    cFuzz_input_file();
    ~cFuzz_input_file();
    cFuzz_input_file(const cFuzz_input_file&) = delete;
    cFuzz_input_file& operator=(const cFuzz_input_file&) = delete;

    // Replaces the contents with the bytes; aborts when the file cannot be
    // written (a broken harness must not look like a clean run).
    void put(const uint8_t* data, size_t size);
    // "/proc/self/fd/<n>": every open of it starts at the first byte.
    const char* path() const { return path_.c_str(); }

private:
    int fd_ = -1;
    std::string path_;
};

// A folder of this process under /dev/shm (or the temporary folder),
// created on first use and removed with its files at exit. The path ends in "/".
const std::string& fuzz_scratch_folder();

// Stops the run with a message: the fuzzer records the input as a crash.
[[noreturn]] void fuzz_fail(const char* what);

#pragma once
// cFile_lines: the lines of a text file, each whole in a std::string,
// without its "\n". A line longer than the cap keeps its first `cap`
// characters; the rest of it is skipped and counted. Reads through a buffer
// of 64 KiB (the file's size when that is smaller: the start-up scan opens
// thousands of small brush files), so the cost is one pass over the bytes.
#include <cstdint>
#include <memory>
#include <string>

class cFile_lines {
public:
    explicit cFile_lines(size_t cap);
    ~cFile_lines();
    cFile_lines(const cFile_lines&) = delete;
    cFile_lines& operator=(const cFile_lines&) = delete;

    // Opens the file for reading and measures it; false when it cannot be opened.
    bool open(const char* path);
    // The next line and true, or false at the end of the file.
    bool next(std::string& line);

    uint64_t size() const { return size_; }
    uint64_t bytes_read() const { return bytes_read_; }
    int64_t cut_lines() const { return cut_lines_; }

private:
    bool fill();

    size_t cap_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    size_t buffer_size_ = 0;
    size_t pos_ = 0;
    size_t end_ = 0;
    uint64_t size_ = 0;
    uint64_t bytes_read_ = 0;
    int64_t cut_lines_ = 0;
};

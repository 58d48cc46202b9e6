// Whole lines of a text file with a length cap (see file_lines.h).
#include "scene/file_lines.h"

#include <cstring>

namespace {
constexpr size_t k_buffer_size = 65536;
}

cFile_lines::cFile_lines(size_t cap) : cap_(cap) {}

cFile_lines::~cFile_lines()
{
    if (file_) std::fclose(file_);
}

bool cFile_lines::open(const char* path)
{
    if (file_ || !path) return false;
    file_ = std::fopen(path, "rb");
    if (!file_) return false;
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        const long n = std::ftell(file_);
        if (n > 0) size_ = static_cast<uint64_t>(n);
    }
    std::rewind(file_);
    buffer_.resize(k_buffer_size);
    return true;
}

bool cFile_lines::fill()
{
    if (!file_) return false;
    pos_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return end_ > 0;
}

bool cFile_lines::next(std::string& line)
{
    line.clear();
    bool any = false;
    bool cut = false;
    for (;;) {
        if (pos_ == end_ && !fill()) break;
        any = true;
        const char* start = buffer_.data() + pos_;
        const size_t available = end_ - pos_;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const size_t take = newline ? static_cast<size_t>(newline - start) : available;
        const size_t room = line.size() < cap_ ? cap_ - line.size() : 0;
        if (take > room) cut = true;
        line.append(start, take < room ? take : room);
        const size_t consumed = take + (newline ? 1 : 0);
        pos_ += consumed;
        bytes_read_ += consumed;
        if (newline) break;
    }
    if (cut) ++cut_lines_;
    return any;
}

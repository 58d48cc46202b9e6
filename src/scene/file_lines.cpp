// Whole lines of a text file with a length cap (see file_lines.h).
#include "scene/file_lines.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t k_buffer_size = 65536;
}

cFile_lines::cFile_lines(size_t cap) : cap_(cap) {}

cFile_lines::~cFile_lines()
{
    if (fd_ >= 0) ::close(fd_);
}

bool cFile_lines::open(const char* path)
{
    if (fd_ >= 0 || !path) return false;
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) size_ = static_cast<uint64_t>(st.st_size);
    // A file of unknown size (a pipe, an empty file) gets the whole buffer.
    buffer_size_ = size_ > 0 && size_ < k_buffer_size ? static_cast<size_t>(size_) : k_buffer_size;
    // Not cleared: fill() writes every byte it hands out.
    buffer_ = std::make_unique_for_overwrite<char[]>(buffer_size_);
    return true;
}

bool cFile_lines::fill()
{
    if (fd_ < 0) return false;
    pos_ = 0;
    end_ = 0;
    // Up to a full buffer, as far as the file goes; an error ends the file.
    while (end_ < buffer_size_) {
        const ssize_t n = ::read(fd_, buffer_.get() + end_, buffer_size_ - end_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        end_ += static_cast<size_t>(n);
    }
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
        const char* start = buffer_.get() + pos_;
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

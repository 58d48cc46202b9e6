#include "foundation/atomic_file.h"

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace {

std::atomic<long long> g_fail_budget{-1};
std::atomic<unsigned> g_temp_counter{0};

// Consumes n bytes of the test budget; false when the write must fail.
bool take_budget(size_t n)
{
    long long budget = g_fail_budget.load();
    if (budget < 0) return true;
    long long left = budget - static_cast<long long>(n);
    g_fail_budget.store(left < 0 ? 0 : left);
    return left >= 0;
}

} // namespace

void atomic_file_fail_after_bytes(long long n) { g_fail_budget.store(n < 0 ? -1 : n); }

cAtomic_file::cAtomic_file(const char* target, bool open_stream) : target_(target ? target : "")
{
    if (target_.empty()) return;
    temp_ = target_ + ".~" + std::to_string(static_cast<long>(getpid())) + "-" +
            std::to_string(g_temp_counter.fetch_add(1));
    if (open_stream) {
        stream_ = std::fopen(temp_.c_str(), "wb");
        ok_ = stream_ != nullptr;
    } else {
        ok_ = true;
    }
}

cAtomic_file::~cAtomic_file()
{
    if (!done_) discard();
}

bool cAtomic_file::write(const void* data, size_t n)
{
    if (!ok_ || !stream_) return false;
    if (n == 0) return true;
    if (!take_budget(n) || std::fwrite(data, 1, n, stream_) != n) {
        discard();
        return false;
    }
    return true;
}

bool cAtomic_file::write_text(const char* s) { return write(s, std::strlen(s)); }

bool cAtomic_file::finish()
{
    if (done_) return false;
    if (!ok_) {
        discard();
        return false;
    }
    if (stream_) {
        bool good = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
        good = (std::fclose(stream_) == 0) && good;
        stream_ = nullptr;
        if (!good) {
            discard();
            return false;
        }
    }
    return true;
}

bool cAtomic_file::commit()
{
    if (!finish()) return false;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    done_ = true;
    return true;
}

void cAtomic_file::discard()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.empty()) std::remove(temp_.c_str());
    ok_ = false;
    done_ = true;
}

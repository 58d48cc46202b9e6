#include "foundation/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<long long> g_fail_budget{-1};
std::atomic<unsigned> g_temp_counter{0};
std::atomic<void (*)(eAtomic_file_step)> g_step_hook{nullptr};

void step(eAtomic_file_step kind)
{
    if (void (*hook)(eAtomic_file_step) = g_step_hook.load()) hook(kind);
}

// Consumes n bytes of the test budget; false when the write must fail.
bool take_budget(size_t n)
{
    long long budget = g_fail_budget.load();
    if (budget < 0) return true;
    long long left = budget - static_cast<long long>(n);
    g_fail_budget.store(left < 0 ? 0 : left);
    return left >= 0;
}

// The process id of a temporary name "<target>.~<pid>-<n>" and the length
// of its "<target>" part; false for any other name.
bool parse_temporary_name(const char* name, long& pid, size_t& target_length)
{
    const char* mark = std::strstr(name, ".~");
    if (!mark) return false;
    // The target itself may hold ".~": the temporary suffix is the last one.
    for (const char* next = std::strstr(mark + 2, ".~"); next; next = std::strstr(next + 2, ".~")) mark = next;
    const char* p = mark + 2;
    long value = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        if (value > 1000000000L) return false;
        value = value * 10 + (*p++ - '0');
    }
    if (p == digits || *p != '-') return false;
    const char* counter = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == counter || *p != 0 || value <= 0) return false;
    pid = value;
    target_length = static_cast<size_t>(mark - name);
    return true;
}

// kill with signal 0 only asks whether the process exists; EPERM means it
// does, under another user.
bool process_runs(long pid)
{
    if (pid == static_cast<long>(getpid())) return true;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes the abandoned temporaries of the folder ("" the current one);
// with a target name, only those of that target.
int remove_abandoned(const std::string& folder, const std::string* target_name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        long pid = 0;
        size_t target_length = 0;
        if (!parse_temporary_name(entry->d_name, pid, target_length)) continue;
        if (target_name && target_name->compare(0, std::string::npos, entry->d_name, target_length) != 0) continue;
        const std::string path = folder + entry->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || process_runs(pid)) continue;
        if (std::remove(path.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

// The folder part of a path, ending in "/" ("" for a bare name).
std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Syncs the folder's entry list (a rename is durable only then); failures
// are ignored, the file itself is complete either way.
void sync_folder(const std::string& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

int remove_abandoned_temporaries(const char* folder)
{
    if (!folder) return 0;
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    return remove_abandoned(path, nullptr);
}

int remove_abandoned_program_temporaries(const char* program_folder)
{
    if (!program_folder || !program_folder[0]) return 0;
    std::string base(program_folder);
    if (base.back() != '/') base += '/';
    int removed = remove_abandoned(base, nullptr);
    for (const char* below : {"user/", "brushes/", "autosave/", "records/"}) removed += remove_abandoned(base + below, nullptr);
    return removed;
}

void atomic_file_step_hook(void (*hook)(eAtomic_file_step)) { g_step_hook.store(hook); }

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
    // Large writes go out in pieces, each a step of the hook, so a test can
    // stop a save between any two pieces of a big file.
    constexpr size_t k_step_bytes = 16384;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const size_t piece = n < k_step_bytes ? n : k_step_bytes;
        step(atomic_step_write);
        if (!take_budget(piece) || std::fwrite(p, 1, piece, stream_) != piece) {
            discard();
            return false;
        }
        p += piece;
        n -= piece;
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
    if (synced_) return true;
    step(atomic_step_sync);
    bool good = true;
    if (stream_) {
        good = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
        good = (std::fclose(stream_) == 0) && good;
        stream_ = nullptr;
    } else {
        // Written by the caller through temp_path (an image, an archive):
        // synced here too, so the rename never puts an unwritten file in place.
        const int fd = open(temp_.c_str(), O_RDONLY);
        good = fd >= 0 && fsync(fd) == 0;
        if (fd >= 0) close(fd);
    }
    if (!good) {
        discard();
        return false;
    }
    synced_ = true;
    return true;
}

bool cAtomic_file::commit()
{
    if (!finish()) return false;
    step(atomic_step_rename);
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    done_ = true;
    const std::string folder = folder_of(target_);
    sync_folder(folder);
    const std::string name = target_.substr(folder.size());
    remove_abandoned(folder, &name);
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

// What the foundation needs of the operating system on Linux: the machine
// identifier from sysfs, the processor count and affinity, handing files
// and web addresses to the desktop's default application, how freed memory
// is kept, and the start again that asks for large pages.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sched.h>
#include <spawn.h>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "foundation/fnv_hash.h"
#include "foundation/log.h"
#include "foundation/process_memory.h"
#include "foundation/text.h"
#include "foundation/threads.h"

extern char** environ;

namespace {

// Reads the first line of a small text file; false when it cannot be read.
bool read_first_line(const std::string& path, std::string& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[256];
    bool got = std::fgets(buf, sizeof buf, f) != nullptr;
    std::fclose(f);
    if (!got) return false;
    out = buf;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    return true;
}

// Parses "aa:bb:cc:dd:ee:ff" into six bytes.
bool parse_mac(const std::string& text, unsigned char mac[6])
{
    unsigned v[6];
    char tail;
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) != 6)
        return false;
    for (int i = 0; i < 6; ++i) mac[i] = static_cast<unsigned char>(v[i]);
    return true;
}

constexpr int k_arphrd_loopback = 772;

} // namespace

void read_machine_identifier_from(char* out, const char* net_class_folder, const char* machine_id_file)
{
    out[0] = 0;
    std::vector<std::string> names;
    if (DIR* d = opendir(net_class_folder)) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            names.emplace_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string folder = net_class_folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    for (const std::string& name : names) {
        std::string type;
        if (name == "lo") continue;
        if (read_first_line(folder + name + "/type", type) && std::atoi(type.c_str()) == k_arphrd_loopback) continue;
        std::string address;
        unsigned char mac[6];
        if (!read_first_line(folder + name + "/address", address) || !parse_mac(address, mac)) continue;
        if (std::all_of(mac, mac + 6, [](unsigned char b) { return b == 0; })) continue;
        std::snprintf(out, 13, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
        return;
    }
    // No readable adapter (containers, machines without a network card): a
    // stable value derived from the installation's machine id. An empty id
    // would be contained in every text, which the brush code treats as "own".
    std::string machine_id;
    if (!read_first_line(machine_id_file, machine_id) || machine_id.empty()) return;
    uint32_t h1 = fnv1a(machine_id.data(), machine_id.size());
    uint32_t h2 = fnv1a(machine_id.data(), machine_id.size(), h1 ^ 0x5bd1e995u);
    uint64_t v = (static_cast<uint64_t>(h2) << 32 | h1) & 0xFFFFFFFFFFFFull;
    std::snprintf(out, 13, "%012llX", static_cast<unsigned long long>(v));
}

void read_machine_identifier(char* out) { read_machine_identifier_from(out, "/sys/class/net", "/etc/machine-id"); }

int processor_count()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    unsigned hc = std::thread::hardware_concurrency();
    return hc > 0 ? static_cast<int>(hc) : 1;
}

void set_process_affinity()
{
    // Only the one-processor mode changes anything: a mask of "the lowest n
    // bits" would cut machines with more than 32 CPUs down to 32.
    if (!app_state_base().single_cpu) return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        // Threads started later inherit the mask; start-up calls this first.
        sched_setaffinity(0, sizeof one, &one);
        return;
    }
}

namespace {

cDesktop_opener g_default_opener;
std::atomic<cDesktop_opener*> g_opener{&g_default_opener};

cDesktop_opener& desktop_opener() { return *g_opener.load(); }

bool is_web_address(const char* t)
{
    auto starts = [t](const char* p) { return strncasecmp(t, p, std::strlen(p)) == 0; };
    return starts("http://") || starts("https://");
}

} // namespace

bool shell_open(const char* text)
{
    if (!text || text[0] == 0) return false;
    // Only what the program means to show: an existing file or folder, or a
    // web address. A leading '-' would be read as an option by the opener.
    if (text[0] == '-') {
        log_error("shell open", "refused a text that begins with '-'");
        return false;
    }
    struct stat st;
    if (!is_web_address(text) && stat(text, &st) != 0) {
        log_error("shell open", "no such file or folder");
        return false;
    }
    return desktop_opener().open(text);
}

// The default opener: xdg-open by argument vector, never through a shell.
bool cDesktop_opener::open(const char* text)
{
    char arg0[] = "xdg-open";
    std::string target = text;
    char* argv[] = {arg0, target.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log_error("shell open", "xdg-open could not be started");
        return false;
    }
    // Reap the opener without making the caller wait for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void install_desktop_opener(cDesktop_opener* opener) { g_opener.store(opener ? opener : &g_default_opener); }

size_t physical_memory_bytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return 0;
    return static_cast<size_t>(pages) * static_cast<size_t>(page);
}

std::string tunables_asking_for_large_pages(const char* tunables, const std::string& large_page_mode)
{
    if (large_page_mode.find("[madvise]") == std::string::npos) return "";
    const std::string k_name = "glibc.malloc.hugetlb=";
    const std::string present = tunables ? tunables : "";
    // Each tunable is name=value, separated by colons.
    size_t at = 0;
    while (at <= present.size()) {
        const size_t end = std::min(present.find(':', at), present.size());
        if (end - at >= k_name.size() && present.compare(at, k_name.size(), k_name) == 0) return "";
        at = end + 1;
    }
    return (present.empty() ? "" : present + ":") + k_name + "1";
}

namespace {

// Carries GLIBC_TUNABLES as it was over the start again: "1" and the value,
// or "0" where it was unset.
constexpr const char* k_tunables_before = "OVRA_GLIBC_TUNABLES_BEFORE";

} // namespace

bool restore_environment_after_start_again()
{
    const char* const before = std::getenv(k_tunables_before);
    if (!before) return false;
    if (before[0] == '1')
        setenv("GLIBC_TUNABLES", before + 1, 1);
    else
        unsetenv("GLIBC_TUNABLES");
    unsetenv(k_tunables_before);
    return true;
}

namespace {

void start_again_asking_for_large_pages(char** argv)
{
    if (restore_environment_after_start_again() || !argv || !argv[0]) return;
    std::string mode;
    if (!read_first_line("/sys/kernel/mm/transparent_hugepage/enabled", mode)) return;
    const char* const present = std::getenv("GLIBC_TUNABLES");
    const std::string before = present ? std::string("1") + present : std::string("0");
    const std::string tunables = tunables_asking_for_large_pages(present, mode);
    if (tunables.empty()) return;
    if (setenv(k_tunables_before, before.c_str(), 1) == 0 && setenv("GLIBC_TUNABLES", tunables.c_str(), 1) == 0)
        execv("/proc/self/exe", argv);
    // Not started again: on with small pages, the environment as it was.
    setenv(k_tunables_before, before.c_str(), 1);
    restore_environment_after_start_again();
}

void keep_freed_memory_for_reuse()
{
    // No separate mappings for large blocks: they come from the heap like
    // small ones, so a freed block is reused with its pages already present.
    // The allocator's per-thread heaps are mappings of their own and keep
    // serving what fits in them.
    mallopt(M_MMAP_MAX, 0);
    // Free memory at the top of the heap is given back only beyond the limit
    // (M_TRIM_THRESHOLD is an int, hence the 2 GiB cap).
    const size_t physical = physical_memory_bytes();
    const size_t limit = physical > 0 ? physical / 8 : size_t{1} << 30;
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(limit, INT_MAX)));
}

} // namespace

void set_up_process_memory(char** argv)
{
    start_again_asking_for_large_pages(argv);
    keep_freed_memory_for_reuse();
}

#pragma once
// Background-thread bookkeeping, the program-wide critical section, the
// machine identifier, processor affinity, a millisecond sleep and a
// time-based seed.
//
// Lock order: the critical section, then g_app_mutex, then per-object locks.
// Code holding g_app_mutex never enters the critical section. Threads are
// joined with no lock held.
#include <cstdint>
#include <functional>
#include <mutex>

// The program-wide critical section: progress drawing, pop-up messages from
// workers, the thread list, shared writes of parallel loops. An exception
// thrown inside it unwinds the guard (a bare OpenMP critical would abort).
std::mutex& program_critical_section();
class cCritical_section_guard {
public:
    cCritical_section_guard() : lock_(program_critical_section()) {}
    cCritical_section_guard(const cCritical_section_guard&) = delete;
    cCritical_section_guard& operator=(const cCritical_section_guard&) = delete;

private:
    std::lock_guard<std::mutex> lock_;
};

// Starts a std::thread running fn and appends it to the application state's
// thread list inside the critical section. The body gets a last-resort catch
// that logs. A failed thread creation throws std::system_error to the caller.
void start_background_thread(std::function<void()> fn);
// The last action of a thread that ends on its own (the web thread): posts
// its id to the finished list inside the critical section.
void post_thread_finished();
// Main tick: joins and removes every listed thread whose id was posted, then
// empties the finished list. The threads are taken out under the critical
// section and g_app_mutex and joined after both are released.
void reap_finished_threads();
// True once shutdown asked the looping background threads to return.
bool background_threads_stopping();
// Shutdown: sets the stop flag, then joins every listed thread (no lock held).
void join_all_background_threads();
// Test hook: clears the stop flag again.
void reset_background_thread_stop();
// A worker's pause that shutdown cuts short: returns after ms milliseconds,
// or at once when the stop flag is set or becomes set meanwhile (a plain
// sleep would hold the join for the rest of its pause). Any thread, no lock held.
void wait_unless_stopping(int64_t ms);

// With the one-processor setting on, pins the process to its lowest allowed
// CPU; otherwise leaves the affinity alone. Failures are ignored.
void set_process_affinity();
// The number of CPUs this process may run on.
int processor_count();

// Twelve upper-case hex digits: the address of the first non-loopback network
// adapter (sorted by name, zero addresses skipped); when none can be read,
// digits derived from /etc/machine-id; empty only when that is missing too.
void read_machine_identifier(char* out);
// The same over other folders (tests use a fake sysfs).
void read_machine_identifier_from(char* out, const char* net_class_folder, const char* machine_id_file);

// Sleeps until now + *ms; a null pointer or a count of 0 or less returns at once.
void sleep_milliseconds(const int64_t* ms);
// FNV-1a over the eight bytes (least significant first) of the current
// monotonic time in whole milliseconds.
uint32_t tick_hash_seed();

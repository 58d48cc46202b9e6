#pragma once
// Files written by the program go to a temporary name beside their target
// and are renamed into place once complete, so a crash or a failed write
// never leaves half a file and the previous file survives every failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class cAtomic_file {
public:
    // Reserves a temporary name beside target ("<target>.~<pid>-<n>") and,
    // when open_stream is set, opens it for binary writing. When open_stream
    // is off the caller writes the temporary file itself (by temp_path()).
    explicit cAtomic_file(const char* target, bool open_stream = true);
    // Removes the temporary file when commit was not reached.
    ~cAtomic_file();
    cAtomic_file(const cAtomic_file&) = delete;
    cAtomic_file& operator=(const cAtomic_file&) = delete;

    bool ok() const { return ok_; }
    const std::string& temp_path() const { return temp_; }
    const std::string& target_path() const { return target_; }

    // Appends bytes; false (and the file is abandoned) on a failed write.
    bool write(const void* data, size_t n);
    bool write_text(const char* s);
    // Flushes, syncs and closes the temporary file without renaming it, so
    // that several files can be completed before any of them is renamed;
    // commit then only renames. A temporary file the caller wrote itself
    // (open_stream off) is synced by its path. False (the file abandoned)
    // when anything failed, a caller's temporary file that is missing too.
    // Nothing more to do once it succeeded.
    bool finish();
    // Finishes the temporary file and renames it over the target, then
    // syncs the folder so the rename itself survives a power loss, and
    // removes the abandoned temporaries of the same target (a save killed
    // earlier). False when anything failed; the target is then untouched.
    bool commit();
    // Drops the temporary file; the target is untouched.
    void discard();

private:
    std::string target_;
    std::string temp_;
    FILE* stream_ = nullptr;
    bool ok_ = false;
    bool done_ = false;
    bool synced_ = false;  // finish completed: the temporary file is on disk
};

// Removes the temporary files that saves killed part-way left in the folder:
// every file named "<target>.~<pid>-<n>" whose process <pid> no longer runs
// (the temporaries of running processes, this one included, stay). Returns
// how many were removed; a folder that cannot be read gives 0. Costs one
// listing of the folder.
int remove_abandoned_temporaries(const char* folder);
// The start-up sweep: remove_abandoned_temporaries over the program folder
// (ending in "/") and the folders below it that the program writes:
// "user", "brushes", "autosave" and "records". Returns how many were removed.
int remove_abandoned_program_temporaries(const char* program_folder);

// Test hook: called before each step of every save through cAtomic_file in
// this process (each write, a large one once per 16 KiB piece; the sync of a
// finished temporary file; the rename into place), so a test can stop a
// save at any of its moments.
// Null switches it off.
enum eAtomic_file_step : uint8_t { atomic_step_write = 0, atomic_step_sync = 1, atomic_step_rename = 2 };
void atomic_file_step_hook(void (*hook)(eAtomic_file_step step));

// Test hook: after this many more bytes, writes through cAtomic_file fail
// (a full disk part-way through). A negative count switches the hook off.
void atomic_file_fail_after_bytes(long long n);

#pragma once
// How much memory the machine has, how the process keeps memory it has
// freed, and the large pages it asks for.
//
// Meshes of millions of vertices are rebuilt over and over (every modifier
// run, every stroke), each time into arrays of tens or hundreds of
// megabytes. By default such blocks are separate mappings that go back to
// the system when freed, so every rebuild gets fresh pages and pays a page
// fault for each 4 KiB of its output, on whichever thread first writes it;
// on virtual machines that cost alone can exceed the work. The program
// therefore keeps large freed blocks in its heap for reuse.

#include <cstddef>
#include <string>

// Sets up the process's memory, first thing in main, before any thread
// starts or any large allocation (the program, the benchmarks):
//  - where the system gives large pages only on request, starts the
//    program again, the same executable with the same arguments, with the
//    allocator asking for them (below); it returns only where it does not
//    (or the start failed, the program then going on with small pages). In
//    the process started again, GLIBC_TUNABLES is put back as it was, so
//    that the programs it starts in turn (the desktop's opener) get the
//    user's environment;
//  - from then on large blocks come from the heap, and up to an eighth of
//    physical memory (at most 2 GiB; 1 GiB when it cannot be read) freed at
//    the heap's top stays with the process for the next allocations instead
//    of going back to the system.
void set_up_process_memory(char** argv);

// The machine's physical memory in bytes; 0 when it cannot be read.
size_t physical_memory_bytes();

// Large pages. The kernel's passes read and write arrays of hundreds of
// megabytes in orders of their own (vertices by index, hash tables): with
// 4 KiB pages they miss the address cache every few elements, and on a
// virtual machine every miss walks two sets of page tables. Where the
// system gives 2 MiB pages only to memory that asks for them (the mode
// "madvise"), the C library's allocator asks for its heap when started
// with "glibc.malloc.hugetlb=1" in GLIBC_TUNABLES, which it reads only as
// the process starts.

// The GLIBC_TUNABLES value to start again with, given the present one
// (null when unset) and the first line of
// /sys/kernel/mm/transparent_hugepage/enabled ("always [madvise] never"):
// the present value with "glibc.malloc.hugetlb=1" added, or "" where no
// start again is needed (the mode is not "madvise" or is unknown, or the
// value sets glibc.malloc.hugetlb already: the user's own choice stands).
std::string tunables_asking_for_large_pages(const char* tunables, const std::string& large_page_mode);

// In a process started again for large pages (the variable
// OVRA_GLIBC_TUNABLES_BEFORE set): GLIBC_TUNABLES put back as that variable
// says and the variable removed; true then. False, and nothing changed,
// in any other process.
bool restore_environment_after_start_again();

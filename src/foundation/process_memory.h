#pragma once
// How much memory the machine has, and how the process keeps memory it has
// freed.
//
// Meshes of millions of vertices are rebuilt over and over (every modifier
// run, every stroke), each time into arrays of tens or hundreds of
// megabytes. By default such blocks are separate mappings that go back to
// the system when freed, so every rebuild gets fresh pages and pays a page
// fault for each 4 KiB of its output, on whichever thread first writes it;
// on virtual machines that cost alone can exceed the work. The program
// therefore keeps large freed blocks in its heap for reuse.

#include <cstddef>

// From here on large blocks come from the heap, and up to an eighth of
// physical memory (at most 2 GiB; 1 GiB when it cannot be read) freed at the
// heap's top stays with the process for the next allocations instead of
// going back to the system. Called once at start-up, before any large
// allocation (the program, the benchmarks).
void keep_freed_memory_for_reuse();

// The machine's physical memory in bytes; 0 when it cannot be read.
size_t physical_memory_bytes();

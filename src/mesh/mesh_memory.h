#pragma once
// Memory limits of mesh growth. Every growth of a mesh's vertex or index
// array passes check_mesh_allocation first, so running out of memory is
// detected before the allocation where the size is known; the operation is
// abandoned with the previous mesh kept and one of the two messages below is
// posted (error, 4 seconds).
#include <cstddef>
#include <exception>

// The largest single mesh array, in bytes; the machine's physical memory by
// default. Tests lower it to force the out-of-memory paths; 0 restores the default.
size_t mesh_memory_budget();
void set_mesh_memory_budget(size_t bytes);

// Throws std::bad_alloc when an array of `bytes` bytes exceeds the budget.
void check_mesh_allocation(size_t bytes);
// Throws std::length_error above the index limit, std::bad_alloc above the budget.
void check_mesh_vertices(size_t vertex_count);
void check_mesh_indices(size_t index_count);

// More quad indices than this is a length error (a quarter of 2^32 faces' worth).
constexpr size_t k_max_quad_indices = 1073741823;

// True for the two ways growth runs out of memory (std::bad_alloc, std::length_error).
bool is_memory_failure(const std::exception& e);

extern const char* const k_message_merge_memory;   // "Geometry merge/replace error (memory), ..."
extern const char* const k_message_vertex_memory;  // "Error. Too many vertices, out of memory limits."
void post_merge_memory_error();
void post_vertex_memory_error();
// How many of those messages this thread has posted. Kernel calls that keep
// the mesh and tell the user themselves (welding, smoothing, cutting) return
// normally; a caller that must know compares the count before and after.
size_t mesh_memory_messages_posted();

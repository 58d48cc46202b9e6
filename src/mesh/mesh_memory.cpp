/*
 * Turns a vertex or index count into a byte size and throws when that exceeds one budget shared by
 * all threads. The posting functions tell the user and raise a per-thread count, so before and
 * after must be read on the posting thread. is_memory_failure lets a handler tell these exceptions
 * from others.
 */
#include "mesh/mesh_memory.h"

#include <atomic>
#include <new>
#include <stdexcept>

#include "foundation/process_memory.h"
#include "foundation/services.h"
#include "mesh/mesh.h"

const char* const k_message_merge_memory =
    "Geometry merge/replace error (memory), out of limits (too much polycount).";
const char* const k_message_vertex_memory = "Error. Too many vertices, out of memory limits.";

namespace {

// 0 means no override, so the physical memory size applies.
std::atomic<size_t> g_budget{0};
thread_local size_t t_messages_posted = 0;

} // namespace

size_t mesh_memory_budget()
{
    size_t b = g_budget.load(std::memory_order_relaxed);
    if (b) return b;
    // Asked once: every growth of a mesh array checks the budget, and the
    // question is a system call.
    // Unknown, there is no budget beyond what the allocator refuses.
    static const size_t physical = [] {
        const size_t bytes = physical_memory_bytes();
        return bytes > 0 ? bytes : static_cast<size_t>(-1);
    }();
    return physical;
}

void set_mesh_memory_budget(size_t bytes) { g_budget.store(bytes); }

void check_mesh_allocation(size_t bytes)
{
    if (bytes > mesh_memory_budget()) throw std::bad_alloc();
}

void check_mesh_vertices(size_t vertex_count)
{
    // Dividing the limit keeps the product below from wrapping to a small size that would pass the
    // budget.
    if (vertex_count > static_cast<size_t>(-1) / sizeof(cMesh_vertex)) throw std::length_error("mesh vertices");
    check_mesh_allocation(vertex_count * sizeof(cMesh_vertex));
}

void check_mesh_indices(size_t index_count)
{
    // At the limit, 1073741823 * 4 = 4294967292 bytes, which still fits 32 bits.
    if (index_count > k_max_quad_indices) throw std::length_error("mesh quad indices");
    check_mesh_allocation(index_count * sizeof(uint32_t));
}

void post_merge_memory_error()
{
    ++t_messages_posted;
    post_ui_message(k_message_merge_memory, k_message_error, 4.0f);
}

void post_vertex_memory_error()
{
    ++t_messages_posted;
    post_ui_message(k_message_vertex_memory, k_message_error, 4.0f);
}

size_t mesh_memory_messages_posted() { return t_messages_posted; }

bool is_memory_failure(const std::exception& e)
{
    // The pointer casts give null on a mismatch instead of throwing, and accept derived types too.
    return dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e);
}

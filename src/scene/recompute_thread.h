#pragma once
// The modifier recompute thread: evaluates the modifier stacks of queued
// objects in the background while the main thread keeps drawing the previous
// results.
//
// Drawing queues an object whose base mesh or stack changed
// (cScene_object::request_recompute). A pass takes the entries queued when
// it starts and, for each object in order, copies under g_app_mutex what the
// evaluation reads (the base mesh and a clone of the stack, or for a voxel
// object its voxel grid), evaluates the copy outside the lock into the
// object's recompute_result, and marks the result ready under the lock
// (recompute_pending 0, result_taken 0). The next draw takes it over
// (cScene_object::take_recompute_result).
//
// A request made while a pass runs goes to the next pass. That holds for an
// object the running pass has already copied too: the request queues it
// again, and its pending byte stays 1 through the end of this pass, so the
// stale result is never shown and the main thread never reads the result
// mesh the next pass writes.
//
// Voxel objects get a preview instead: the copied grid is halved while the
// mean of its counts exceeds voxel_preview_limit, every modifier's voxel
// pass runs on it, and it is meshed with one relax iteration.
//
// The queue holds objects by address, so it registers as a holder of the
// object graveyard: a deleted object still queued is freed only once the
// pass that handles it has removed its entry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/object_store.h"

class cScene_object;
class cVoxel_grid;

// g_recompute_queue: objects in request order, each waiting at most once.
// Every member takes the scene guard itself (it nests when the caller holds it).
class cRecompute_queue : public cObject_holder {
public:
    // Registers as a holder of removed records; the destructor unregisters.
    cRecompute_queue();
    ~cRecompute_queue() override;
    cRecompute_queue(const cRecompute_queue&) = delete;
    cRecompute_queue& operator=(const cRecompute_queue&) = delete;

    // Appends the object unless it already waits (an entry the running pass
    // has not copied yet).
    void add(cScene_object& object);
    // The object has an entry: waiting, or handled by the running pass.
    bool contains(const cScene_object& object) const;
    // The number of entries (an object re-queued during a pass counts twice
    // until that pass ends).
    size_t size() const;
    // cObject_holder: the graveyard keeps a removed record while it is queued.
    bool refers_to(const cScene_object& object) override;

private:
    friend void process_recompute_queue();
    // Whether the object has an entry the running pass has not copied.
    bool waits(const cScene_object& object) const;

    std::vector<cScene_object*> entries_;
    size_t copied_ = 0;  // leading entries whose objects the running pass has copied
};

extern cRecompute_queue g_recompute_queue;

// One pass over the entries queued when it starts (see above); the handled
// entries are removed at its end. Callable on any thread, one pass at a
// time (the recompute thread, or a test in its place). The lock is held only
// to copy one object's inputs and to write its hand-over bytes.
void process_recompute_queue();

// The thread body: passes until background_threads_stopping(), sleeping
// recompute_sleep_milliseconds() after each.
void modifier_recompute_loop();
// 5 while the current object's stack has an enabled modifier (its edits are
// live), else 200. Reads the current object under the scene guard.
int64_t recompute_sleep_milliseconds();
// Starts the thread (start_background_thread); joined by
// join_all_background_threads at shutdown.
void start_recompute_thread();

// Passes finished since start-up, and a wait until that count reaches
// `count` (for callers that must see a pass end, such as tests; it takes no
// other lock, so call it with no lock held).
uint64_t recompute_passes_finished();
void wait_for_recompute_passes(uint64_t count);

// Halves the grid (cVoxel_grid::halve_resolution, every count kept at least
// 1) while the mean of its counts, (nx + ny + nz) / 3 in integer division,
// exceeds the limit. Stops when a halving is refused (no voxels, or the
// memory budget) and when every count is 1 already, so a limit below 1 ends
// too. Returns the number of halvings.
int reduce_voxel_preview(cVoxel_grid& grid, float limit);

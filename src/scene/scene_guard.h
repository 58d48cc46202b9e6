#pragma once
// cScene_guard: the one way the main thread holds g_app_mutex while it
// changes what the modifier recompute thread copies: an object's base mesh,
// its modifier stack, its voxel grid, the hand-over bytes and the document's
// current object. The thread copies under g_app_mutex, so a change made
// without it (an append that reallocates while the copy runs) would read
// freed memory.
//
// Code holding the guard does short work only: swaps, flags, small records.
// Long work (collapse, voxel meshing, a modifier run) runs on a copy outside
// the guard and is swapped in under it (cMesh::swap_geometry), because code
// holding g_app_mutex never draws progress and never enters the program-wide
// critical section (lock order: the critical section, then g_app_mutex).
//
// Guards nest on one thread: an inner guard of the thread that already holds
// the mutex does not lock again.

class cScene_guard {
public:
    cScene_guard();
    ~cScene_guard();
    cScene_guard(const cScene_guard&) = delete;
    cScene_guard& operator=(const cScene_guard&) = delete;
};

// True while the calling thread holds a cScene_guard.
bool scene_guard_held();

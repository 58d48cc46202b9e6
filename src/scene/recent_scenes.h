#pragma once
// The five most recently opened or saved scenes: entry 0 the most recent,
// empty texts for entries not in use. They are the five text values of a
// settings store of their own, written to "user/recent_scenes.txt" in the
// program folder after every change, so the list survives restarts. The
// scene document holds the one list (g_scene.recent_registry). Main thread.
#include "foundation/text.h"
#include "foundation/value_registry.h"

constexpr int k_recent_scene_count = 5;

class cRecent_scenes {
public:
    // Registers the five paths (all empty) in the store.
    cRecent_scenes();
    cRecent_scenes(const cRecent_scenes&) = delete;
    cRecent_scenes& operator=(const cRecent_scenes&) = delete;

    // The store's file below the current program folder; false (logged) when
    // it could not be written or its path would not fit a text256.
    bool save() const;
    // Reads the store's file; false when there is none.
    bool load();

    text256 paths[k_recent_scene_count];
    cValue_registry store;
};

// The path goes to entry 0 and the other entries that differ from it follow
// in their order (the oldest drops out when all five were in use); the store
// is written and the file panel refreshed. Nothing for an empty path or one
// that does not fit a text256 (it is never cut).
void update_recent_scenes(const char* path);
// Every entry becomes empty; the store is written and the file panel refreshed.
void clear_recent_scenes();
// True when 0 <= i < 5 and entry i is not empty.
bool recent_scene_exists(int i);

// Start-up: reads the recent list and removes the temporary files that saves
// killed part-way left behind, in the program folders
// (remove_abandoned_program_temporaries) and in the folder of each recent
// scene, where scenes are saved. Returns how many files were removed.
int remove_abandoned_saves();

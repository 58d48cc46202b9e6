#pragma once
// The registry of modifier kinds: one row per kind, in the order in which the
// add-modifier panels list them, with the kind's id, a factory that builds a
// fully constructed default instance, and its slot in the catalogue (1..73)
// or 0 for kinds that exist but are not listed (their users create them
// directly). A new kind is a new row and a new class, nothing else.
#include <cstdint>
#include <vector>

class cModificator;
class Modificator_List;

struct cModifier_kind {
    int32_t id;
    cModificator* (*factory)();
    int catalogue_slot;  // 1..73, or 0 = not listed
};

// Every registered kind, listed ones in catalogue order, then the unlisted.
const std::vector<cModifier_kind>& modifier_kinds();
// A new default instance of a kind, or null for an unknown id.
cModificator* create_modifier(int32_t id);

// The catalogue: one instance of every listed kind, in catalogue order, built
// from the table on first use (never from another static initialiser).
Modificator_List& g_modifier_catalogue();

// The modifier a saved stack names by its kind id: a clone of that kind's
// catalogue entry (the caller then reads its stored values). An id this
// build does not know (a newer file, a damaged record) gives null and one log
// line, "Modifier kind <id> is unknown, skipped", so the reader leaves it out
// and goes on with the others.
cModificator* recreate_saved_modifier(int32_t id);

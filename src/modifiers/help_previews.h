#pragma once
// The help previews of the catalogue panels: every entry animates its sample
// mesh through this many frames, frame k at strength k / k_help_frame_count
// (0 .. 14/15; the full strength is make_help_mesh). The members that build
// them are cModificator's (modificator.h); this header adds what the callers
// that build many frames share.
#include <cstdint>

class cModificator;

constexpr int k_help_frame_count = 15;

// The strength of help frame k: k / 15.
inline float help_frame_strength(int k) { return static_cast<float>(k) / static_cast<float>(k_help_frame_count); }

// The random stream seed of a modifier's help frames, from its kind id: the
// same for all its frames, so a random kind shows one pattern that grows
// with t instead of a new one in every frame, and the same on every run
// whatever thread builds it.
uint32_t help_frame_seed(const cModificator& modifier);

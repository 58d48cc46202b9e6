#pragma once
// The steps of cMesh::build_from_colour_grid, for the grid-to-mesh builders
// and their tests. cMesh::build_from_image and cMesh::build_from_colour_grid
// themselves are declared with cMesh (mesh.h).
//
// The kernel reads a cImage_rgba as W = row_count columns of H = row_length
// pixels: pixel (x, y) is rows[x][y].
#include <cstddef>
#include <cstdint>

class cImage_rgba;
class cMesh;

// True when the record holds at least W x H pixels with W, H > 0, so that
// every pixel (x, y) of the counts can be read; otherwise logs a line under
// `what` and returns false.
bool pixel_grid_is_readable(const cImage_rgba& image, const char* what);

// Step 1 of the colour-grid build: scanning rows y = 0 .. H - 1 and columns
// x = 0 .. W - 1 (visit counter q from 1), every pixel with non-zero alpha
// starts the largest square of side m whose pixels lie in the grid, are
// opaque and lie within `limit` (sum of the four channel differences) of
// the start pixel. The square is appended as four vertices (x, y), (x + m,
// y), (x + m, y + m), (x, y + m) at z = 0, normal +z, the start colour, uv
// (q, m), tag and link 0, with one face over them (orientation by
// normals); its pixels are set to 0. The record must be readable.
// Returns the number of squares. O(pixels x m) in the worst case.
size_t add_colour_grid_squares(cMesh& mesh, cImage_rgba& grid, int32_t limit);

// Step 2: stacks squares into columns. For each face i (from first_face on,
// in order) and each other face j: when corner 0 of both has the same x and
// uv v (square side), their colours lie within `limit` and j's corner 0 has
// the y of i's corner 2 (j sits on i), j is removed (first index -1) and i
// stretched over it. Later tests see the stretched face, so a pass for i
// takes the stack above it square by square; a square merges only when its
// index is above the one merged before it in that pass, as a pairwise loop
// over j finds them. Every face from first_face on must be a square of
// add_colour_grid_squares (four vertices of its own, integer corners below
// the grid's W x H). Uses an index by corner position instead of the
// pairwise loop: O(F + W H). Returns the number of faces removed.
size_t merge_square_columns(cMesh& mesh, size_t first_face, int32_t width, int32_t height, int32_t limit);

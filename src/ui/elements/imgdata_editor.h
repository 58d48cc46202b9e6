#pragma once
// The image of the current brush form (its alpha map) shown as the flat
// relief mesh the placement builds from it, with its size, and the helpers
// shared with the viewport's image overlay. Main thread only.
#include <cstdint>

class cImage_rgba;
class cMesh;

// Empties the mesh and rebuilds it from the image (cMesh::build_from_image,
// the pixel alpha, transparent samples dropped) at size min(width, height) - 2
// and sample resolution int(min(image w, image h) x factor) / image w, the
// image's width being its row count. An empty image leaves the mesh empty.
void build_image_preview_mesh(const cImage_rgba& image, cMesh& mesh, int width, int height, float factor);

// "W(W'xH')": the image's width, then its width and height times the factor
// as integers, into the 256-character buffer; returns it.
char* image_size_label(char* out, const cImage_rgba& image, float factor);

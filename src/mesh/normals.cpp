// Vertex normals from the faces that share a vertex, and face winding.
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"

void cMesh::compute_normals(bool keep_orientation)
{
    const size_t n = vertices.size();
    if (n == 0) return;
    const long long count = static_cast<long long>(n);
    std::vector<cVec3> old;
    if (keep_orientation) {
        old.resize(n);
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long i = 0; i < count; ++i) old[static_cast<size_t>(i)] = vertices[static_cast<size_t>(i)].normal;
    }
    if (!quads.empty()) {
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long i = 0; i < count; ++i) vertices[static_cast<size_t>(i)].normal.set_all(0.0f);
        // One vote per corner slot of every complete face: a triangle, whose
        // fourth corner repeats the first, counts twice at that vertex. The
        // face normals are unit vectors, so faces are weighted by count.
        for (size_t i = 0; i + 3 < quads.size(); i += 4) {
            const uint32_t* q = &quads[i];
            if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) continue;
            cVec3 f;
            quad_normal(f, vertices[q[0]].position, vertices[q[1]].position, vertices[q[2]].position,
                        vertices[q[3]].position);
            f.normalize();
            for (int k = 0; k < 4; ++k) vertices[q[k]].normal.add(f);
        }
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long i = 0; i < count; ++i) vertices[static_cast<size_t>(i)].normal.set_length(-1.0f);
    } else {
        // An outline or point ring: the turn from each position to the next.
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long i = 0; i < count; ++i) {
            const size_t v = static_cast<size_t>(i);
            cVec3 c = vec3_cross(vertices[v].position, vertices[(v + 1) % n].position);
            c.normalize();
            vertices[v].normal = c;
        }
    }
    if (keep_orientation) {
        // kept - turned, summed over the vertices.
        long long balance = 0;
#pragma omp parallel for schedule(static) reduction(+ : balance) if (n > k_parallel_vertices)
        for (long long i = 0; i < count; ++i) {
            const size_t v = static_cast<size_t>(i);
            float d = old[v].dot(vertices[v].normal);
            balance += (d < 0.0f || d != d) ? -1 : 1;
        }
        if (balance < 0) flip_normals(0);
    }
    vbo_current = 0;
}

void cMesh::flip_faces()
{
    const long long faces = static_cast<long long>(face_count());
    // Always forked; each iteration swaps within its own face.
#pragma omp parallel for schedule(static)
    for (long long f = 0; f < faces; ++f) flip_quad(static_cast<size_t>(f) * 4);
    vbo_current = 0;
}

void cMesh::flip_quad(size_t first_index)
{
    std::swap(quads[first_index], quads[first_index + 3]);
    std::swap(quads[first_index + 1], quads[first_index + 2]);
}

void cMesh::set_all_normals(const cVec3& normal)
{
    const size_t n = vertices.size();
    const long long count = static_cast<long long>(n);
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
    for (long long i = 0; i < count; ++i) vertices[static_cast<size_t>(i)].normal = normal;
    vbo_current = 0;
}

void cMesh::flip_normals(size_t first_vertex)
{
    const size_t n = vertices.size();
    if (first_vertex < n) {
        const long long first = static_cast<long long>(first_vertex);
        const long long end = static_cast<long long>(n);
#pragma omp parallel for schedule(static) if (n - first_vertex > k_parallel_vertices)
        for (long long i = first; i < end; ++i) {
            cVec3& v = vertices[static_cast<size_t>(i)].normal;
            v = -v;
        }
    }
    vbo_current = 0;
}

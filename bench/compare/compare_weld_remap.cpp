// weld_coincident beside meshoptimizer's meshopt_generateVertexRemap on the
// same positions: grids of side x side quads that share no vertex (four per
// quad, neighbours' corners at equal positions), 1M and 4M vertices. Ours
// at 1 and 8 threads; the reference is single-threaded. The three are timed
// in turn, round after round. Both find the same number of distinct
// positions (checked).
#include <meshoptimizer.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "../bench_meshes.h"
#include "compare_timing.h"
#include "foundation/process_memory.h"
#include "mesh/mesh.h"

namespace {

constexpr int k_rounds = 9;
constexpr int k_threads = 8;

} // namespace

int main(int, char** argv)
{
    set_up_process_memory(argv);
    compare::print_header("exact weld: weld_coincident vs meshopt_generateVertexRemap");
    for (int side : {512, 1024}) {
        const cMesh source = bench_meshes::unshared_grid(side, 1.0f, 0.0f);
        const size_t n = source.vertices.size();
        std::vector<float> positions(3 * n);
        for (size_t i = 0; i < n; ++i) {
            positions[3 * i] = source.vertices[i].position.x;
            positions[3 * i + 1] = source.vertices[i].position.y;
            positions[3 * i + 2] = source.vertices[i].position.z;
        }
        std::vector<unsigned int> remap(n);
        size_t unique = 0;
        cMesh one, many;
        const std::vector<double> ms = compare::interleaved_medians_ms(k_rounds, {
            // Without an index list (its lists are of triangles): every vertex
            // in order, as every vertex here is a face corner.
            {[] {}, [&] { unique = meshopt_generateVertexRemap(remap.data(), nullptr, n, positions.data(), n, 3 * sizeof(float)); }},
            {[&] { omp_set_num_threads(1); one = source; }, [&] { one.weld_coincident(false); }},
            {[&] { omp_set_num_threads(k_threads); many = source; }, [&] { many.weld_coincident(false); }},
        });
        for (const cMesh* m : {&one, &many})
            if (m->vertices.size() != unique) {
                std::printf("vertex counts differ: ours %zu, reference %zu\n", m->vertices.size(), unique);
                return 1;
            }
        char what[64];
        std::snprintf(what, sizeof what, "%zu vertices -> %zu", n, unique);
        compare::print_row(what, 1, ms[1], "meshopt", ms[0]);
        compare::print_row(what, k_threads, ms[2], "meshopt", ms[0]);
        compare::print_speed_up(what, k_threads, ms[1], ms[2]);
    }
    return 0;
}

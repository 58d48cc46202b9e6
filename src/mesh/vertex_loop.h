#pragma once
// The per-vertex loop of whole-mesh transforms and edits: body(i) for every
// i in [begin, end), on the OpenMP team when the range holds more than
// `threshold` indices and on the calling thread otherwise. Each iteration
// must touch only its own vertex and must not throw.
#include <cstddef>

template <class Body>
inline void for_each_index(size_t begin, size_t end, size_t threshold, const Body& body)
{
    if (end <= begin) return;
    const long long first = static_cast<long long>(begin);
    const long long last = static_cast<long long>(end);
#pragma omp parallel for schedule(static) if (end - begin > threshold)
    for (long long i = first; i < last; ++i) body(static_cast<size_t>(i));
}

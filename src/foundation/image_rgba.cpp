#include "foundation/image_rgba.h"

#include <cstddef>

cImage_rgba::cImage_rgba(int32_t side) { set_size(side, side); }

void cImage_rgba::set_size(int32_t new_rows, int32_t length)
{
    const size_t n_rows = new_rows > 0 ? static_cast<size_t>(new_rows) : 0;
    const size_t n_length = length > 0 ? static_cast<size_t>(length) : 0;
    rows.resize(n_rows);
    for (std::vector<uint32_t>& row : rows) row.resize(n_length, 0u);
    refresh_counts();
}

void cImage_rgba::refresh_counts()
{
    row_count = static_cast<int32_t>(rows.size());
    row_length = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
}

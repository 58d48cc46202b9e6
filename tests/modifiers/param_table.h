#pragma once
// The golden parameter table of a modifier kind: one row per record
// (list 'b', 'f' or 'i', index, name, default, min, max). expect_params
// checks every row and that the lists hold no other records; the
// declaration order is what the stored parameter bytes follow.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modifiers/modificator.h"

struct cParam_row {
    char list;  // 'b', 'f' or 'i'
    uint32_t index;
    const char* name;
    double value, min, max;  // exact for every float and int of the tables
};

inline void expect_params(const cModificator& m, const std::vector<cParam_row>& rows)
{
    uint32_t bools = 0, floats = 0, ints = 0;
    for (const cParam_row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.list == 'b') {
            ++bools;
            ASSERT_LT(r.index, m.bool_params.count);
            const cParam_bool& p = m.bool_params[r.index];
            EXPECT_STREQ(p.name, r.name);
            EXPECT_EQ(p.get(), static_cast<uint8_t>(r.value));
            EXPECT_EQ(p.min, static_cast<uint8_t>(r.min));
            EXPECT_EQ(p.max, static_cast<uint8_t>(r.max));
        } else if (r.list == 'f') {
            ++floats;
            ASSERT_LT(r.index, m.float_params.count);
            const cParam_float& p = m.float_params[r.index];
            EXPECT_STREQ(p.name, r.name);
            EXPECT_EQ(p.get(), static_cast<float>(r.value));
            EXPECT_EQ(p.min, static_cast<float>(r.min));
            EXPECT_EQ(p.max, static_cast<float>(r.max));
        } else {
            ++ints;
            ASSERT_LT(r.index, m.int_params.count);
            const cParam_int& p = m.int_params[r.index];
            EXPECT_STREQ(p.name, r.name);
            EXPECT_EQ(p.get(), static_cast<int32_t>(r.value));
            EXPECT_EQ(p.min, static_cast<int32_t>(r.min));
            EXPECT_EQ(p.max, static_cast<int32_t>(r.max));
        }
    }
    EXPECT_EQ(m.bool_params.count, bools);
    EXPECT_EQ(m.float_params.count, floats);
    EXPECT_EQ(m.int_params.count, ints);
}

#pragma once
// The golden tables of a modifier kind:
// - its parameter table: one row per record (list 'b', 'f' or 'i', index,
//   name, default, min, max). expect_params checks every row and that the
//   lists hold no other records; the declaration order is what the stored
//   parameter bytes follow;
// - param_values: the values of the three lists in order (floats, ints,
//   bools, the last two as floats), for preset tables;
// - expect_clone_and_presets: a clone is of the same type with the same
//   values, and the two help presets write the values of the table;
// - kind_row_in_slot: the registry holds one row for the id, in that
//   add-modifier panel slot (0: not listed).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "modifiers/catalogue.h"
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

inline std::vector<float> param_values(const cModificator& m)
{
    std::vector<float> v;
    for (const cParam_float& p : m.float_params.records) v.push_back(p.get());
    for (const cParam_int& p : m.int_params.records) v.push_back(static_cast<float>(p.get()));
    for (const cParam_bool& p : m.bool_params.records) v.push_back(p.get());
    return v;
}

// Leaves m at its end preset.
inline void expect_clone_and_presets(cModificator& m, const std::vector<float>& start, const std::vector<float>& end)
{
    std::unique_ptr<cModificator> copy(m.clone());
    ASSERT_NE(copy, nullptr);
    const cModificator& copied = *copy;
    EXPECT_EQ(typeid(copied), typeid(m));
    EXPECT_EQ(param_values(*copy), param_values(m));
    m.help_preset_start();
    EXPECT_EQ(param_values(m), start) << "start preset";
    m.help_preset_end();
    EXPECT_EQ(param_values(m), end) << "end preset";
}

inline ::testing::AssertionResult kind_row_in_slot(int32_t id, int slot)
{
    int rows = 0, found_slot = -1;
    for (const cModifier_kind& k : modifier_kinds())
        if (k.id == id) {
            ++rows;
            found_slot = k.catalogue_slot;
        }
    if (rows != 1) return ::testing::AssertionFailure() << "id " << id << " has " << rows << " registry rows";
    if (found_slot != slot)
        return ::testing::AssertionFailure() << "id " << id << " is in slot " << found_slot << ", not " << slot;
    return ::testing::AssertionSuccess();
}

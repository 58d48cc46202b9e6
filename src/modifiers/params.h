#pragma once
// Parameter records: a modifier's (or a brush's, a form's, a generator's)
// adjustable values, each a typed record with its display name, its range
// and the working conditions its widget evaluates. The index of a record is
// its declaration slot, its position in saved files and in the parameter
// byte stream, so the declaration order of an owner is part of the file
// format. Every reader and writer goes through value_ptr: a bound float
// parameter reads and writes a variable that lives elsewhere. After a copy
// or a move, a pointer at the record's own value is re-aimed at the new
// record's own value; a bound pointer is kept.
//
// Nothing here clamps a value as it is set: widgets limit what the user
// enters. clamp_to_range is for values read from files.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/text.h"
#include "foundation/working_conditions.h"

template <typename T>
struct cParam_record {
    T value{};
    T* value_ptr = &value;
    T min{};
    T max{};
    text256 name{};
    cSmthing_with_working_conditions conditions;

    cParam_record() = default;
    cParam_record(const cParam_record& o) { copy_from(o); }
    // Moves take the condition vectors over, so growing a list of records
    // allocates nothing per record (and cannot fail halfway through).
    cParam_record(cParam_record&& o) noexcept { move_from(o); }
    cParam_record& operator=(const cParam_record& o)
    {
        if (this != &o) copy_from(o);
        return *this;
    }
    cParam_record& operator=(cParam_record&& o) noexcept
    {
        if (this != &o) move_from(o);
        return *this;
    }

    T get() const { return *value_ptr; }
    void set(T v) { *value_ptr = v; }
    bool is_bound() const { return value_ptr != &value; }

private:
    // The condition vectors first: when their copy runs out of memory the
    // record is left as it was.
    void copy_from(const cParam_record& o)
    {
        conditions = o.conditions;
        value = o.value;
        min = o.min;
        max = o.max;
        text_copy(name, o.name);
        value_ptr = o.value_ptr == &o.value ? &value : o.value_ptr;
    }
    void move_from(cParam_record& o) noexcept
    {
        value = o.value;
        min = o.min;
        max = o.max;
        text_copy(name, o.name);
        conditions = std::move(o.conditions);
        value_ptr = o.value_ptr == &o.value ? &value : o.value_ptr;
    }
};

using cParam_bool = cParam_record<uint8_t>;
using cParam_float = cParam_record<float>;
using cParam_int = cParam_record<int32_t>;

// Values read from a file, stored into a record within its range. Returns
// true when the stored value differs from what was read (the reader logs it).
// bool: any non-zero value is 1. int: clamped to min..max. float: NaN keeps
// the current value, +-inf becomes the nearer bound, any other value is kept
// as read (files may hold values past the slider range).
bool clamp_to_range(cParam_bool& p, int read);
bool clamp_to_range(cParam_int& p, long long read);
bool clamp_to_range(cParam_float& p, float read);

template <typename R>
class cParam_list {
public:
    using value_type = decltype(R::value);

    std::vector<R> records;
    uint32_t count = 0;

    R& operator[](uint32_t i) { return records[i]; }
    const R& operator[](uint32_t i) const { return records[i]; }

    // Declares a record at an index: the list grows with default records up
    // to it; a second declaration of an index replaces the first.
    void add_param(uint32_t index, const char* name, value_type value, value_type min, value_type max)
    {
        if (index >= records.size()) {
            records.resize(static_cast<size_t>(index) + 1, default_record());
            count = static_cast<uint32_t>(records.size());
        }
        R& r = records[index];
        r = R{};
        r.value = value;
        r.min = min;
        r.max = max;
        text_copy(r.name, name);
        r.value_ptr = &r.value;
    }

    void add_bool_param(uint32_t index, const char* name, uint8_t value, uint8_t min, uint8_t max)
        requires std::is_same_v<R, cParam_bool>
    {
        add_param(index, name, value, min, max);
    }
    void add_float_param(uint32_t index, const char* name, float value, float min, float max)
        requires std::is_same_v<R, cParam_float>
    {
        add_param(index, name, value, min, max);
    }
    void add_int_param(uint32_t index, const char* name, int32_t value, int32_t min, int32_t max)
        requires std::is_same_v<R, cParam_int>
    {
        add_param(index, name, value, min, max);
    }
    // Appends a float record bound to an outside variable (which must outlive it).
    void add_bound_float_param(const char* name, float* variable, float min, float max)
        requires std::is_same_v<R, cParam_float>
    {
        R r;
        r.value = *variable;
        r.min = min;
        r.max = max;
        text_copy(r.name, name);
        records.push_back(r);
        records.back().value_ptr = variable;
        count = static_cast<uint32_t>(records.size());
    }

private:
    static R default_record()
    {
        R r;
        if constexpr (std::is_same_v<R, cParam_bool>) {
            r.min = 0;
            r.max = 1;
        }
        return r;
    }
};

using cParam_bool_list = cParam_list<cParam_bool>;
using cParam_float_list = cParam_list<cParam_float>;
using cParam_int_list = cParam_list<cParam_int>;

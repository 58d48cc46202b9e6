#pragma once
// cValue_registry: the settings store. Owners register pointers to their
// variables once (bytes, floats, ints, texts) plus named int entries (the
// hotkey table), and the registry writes them to and reads them from a
// values file of positional lines:
//     U <0..255>   one per byte, in registration order (a colour is r, g, b, a)
//     F <%g>       one per float
//     I <%d>       one per int
//     T <text>     one per text
//     <name> <%d>  one per named entry whose value is not 0
// The n-th line of a kind belongs to the n-th variable of that kind, so the
// registration order is part of the file format and only grows at the end.
// Main thread only. The registry never owns the variables.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/colour.h"
#include "foundation/name_list.h"
#include "foundation/text.h"

// The number of variables registered per kind: where a later registration
// starts in the file.
struct cValue_counts {
    int bytes = 0;
    int floats = 0;
    int ints = 0;
    int texts = 0;
};

class cValue_registry {
public:
    cValue_registry();

    // Each registers a variable once; registering it again changes nothing.
    void add_byte(uint8_t* p);
    void add_int(int32_t* p);
    void add_float(float* p);
    // The same with the range its widget allows: a value read from a file is
    // clamped into [min, max] (a float NaN keeps the variable's value).
    void add_byte(uint8_t* p, uint8_t min, uint8_t max);
    void add_int(int32_t* p, int32_t min, int32_t max);
    void add_float(float* p, float min, float max);
    void add_color(cColor_rgba* p);   // its r, g, b and a bytes, in that order
    void add_text(char* p);           // a text256
    // Appends a named entry (name, value and owner at the same index).
    void add_named(const char* name, int32_t value, void* owner);

    // Writes the values file to a temporary name beside the target and renames
    // it into place; false (logged, the old file untouched) on failure.
    bool save_to(const char* name) const;
    bool save() const { return save_to(file_name); }
    // Reads a values file into the registered variables and named entries.
    // Lines of a kind beyond the registered variables are ignored; missing
    // lines leave their variables unchanged. Only the first 4096 characters
    // of a line are read (the rest is skipped to the line's end). A file that cannot be opened
    // prints "Can't open file: <name>" and changes nothing; false then.
    bool load_from(const char* name);
    bool load() { return load_from(file_name); }
    // Reads the file again for the variables registered since `from` was
    // taken (counts()): the n-th line of a kind still belongs to the n-th
    // variable, but only variables at or past the start count of their kind
    // are written; named entries are left alone. Same failure as load_from.
    bool load_from(const char* name, const cValue_counts& from);
    cValue_counts counts() const { return {byte_count(), float_count(), int_count(), text_count()}; }

    int byte_count() const { return static_cast<int>(bytes_.size()); }
    int float_count() const { return static_cast<int>(floats_.size()); }
    int int_count() const { return static_cast<int>(ints_.size()); }
    int text_count() const { return static_cast<int>(texts_.size()); }

    // Values at registration (the defaults), for owners that restore them.
    uint8_t byte_default(int i) const { return byte_defaults_[static_cast<size_t>(i)]; }
    float float_default(int i) const { return float_defaults_[static_cast<size_t>(i)]; }
    int32_t int_default(int i) const { return int_defaults_[static_cast<size_t>(i)]; }
    const char* text_default(int i) const { return text_defaults_[static_cast<size_t>(i)].data(); }

    // Named entries, filled directly by their owner.
    cName_list names;
    std::vector<int32_t> named_values;
    std::vector<void*> named_owners;

    // Optional folder placed in front of the file name (null when none).
    const char* folder = nullptr;
    text256 file_name;

private:
    // A widget's range; unset for variables registered without one.
    struct cRange {
        bool set = false;
        double min = 0.0;
        double max = 0.0;
    };

    void build_path(char* out, const char* name) const;
    bool read_file(const char* name, const cValue_counts& from, bool named_entries);

    std::vector<uint8_t*> bytes_;
    std::vector<cRange> byte_ranges_;
    std::vector<cRange> float_ranges_;
    std::vector<cRange> int_ranges_;
    std::vector<uint8_t> byte_defaults_;
    std::vector<float*> floats_;
    std::vector<float> float_defaults_;
    std::vector<int32_t*> ints_;
    std::vector<int32_t> int_defaults_;
    std::vector<char*> texts_;
    std::vector<std::array<char, 256>> text_defaults_;
};

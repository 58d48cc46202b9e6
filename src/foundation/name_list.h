#pragma once
// cName_list: an ordered, growable list of text256 entries (folder listings,
// text files read line by line, category, tag and file lists). Entries may
// repeat; operations that give a new list return it by value and leave this
// one untouched. Not locked: one thread at a time.
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/text.h"

class cName_list {
public:
    int count() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    char* operator[](int i) { return entries_[static_cast<size_t>(i)].data(); }
    const char* operator[](int i) const { return entries_[static_cast<size_t>(i)].data(); }
    void clear() { entries_.clear(); }
    void reserve(int n) { entries_.reserve(static_cast<size_t>(n)); }

    void add(const char* text);                                   // a copy, truncated to 255 characters
    void append_all(const cName_list& other);
    void append_unique(const cName_list& other);                  // the entries of other not held yet, in order
    cName_list with_prefix(const char* prefix) const;
    cName_list filter(const char* part) const;
    cName_list filter_out(const char* part) const;
    cName_list filter_any(const cName_list& patterns) const;
    cName_list minus(const cName_list& other) const;
    cName_list remove_containing_any(const cName_list& other) const;
    void remove_containing(const char* part);
    bool contains(const char* text) const;
    bool any_starts_with(const char* text) const;
    bool any_is_prefix_of(const char* text) const;
    bool any_contains(const char* text) const;
    bool has_entry_absent_from(const cName_list& other) const;
    void blank_all();
    uint32_t hash_sum() const;
    void sort(bool descending);                                   // byte-wise, bytes unsigned
    // Appends the lines of a text file, each read of at most 255 characters
    // becoming one entry; strip removes line ends. A missing file adds nothing.
    void read_file(const char* path, bool strip);
    // Writes every entry and "\n" to a temporary file beside path, then renames
    // it into place. False (logged) when the file cannot be written.
    bool write_file(const char* path) const;
    void write_to_stream(FILE* stream) const;

private:
    std::vector<std::array<char, 256>> entries_;
};

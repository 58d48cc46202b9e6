#pragma once
// Brush-library files: one brush block per brush (OBJ text with the brush's
// records on "#" lines, its eight form meshes as "subbrush_0" ..
// "subbrush_7"), written behind the scene writer's brush seam and read back
// through the scene reader's brush sink.
//
// Writing goes through the scene layer's save driver, so a brush file is
// written to a temporary file beside its target and renamed into place: a
// save that fails leaves the previous file as it was and posts an error.
//
// Values read from a file take the brush records' loaded-value rules
// (brush.h, brush_form.h): a NaN float the default, an infinity the nearer
// bound, a byte outside its stored range the default with a log line, a
// form index outside 0..7 is skipped. The modifier values of the brush's
// stacks and of each form's stack are clamped to their ranges by the reader.
//
// Main thread only (the scene reader and writer are).
#include <string_view>
#include <vector>

#include "brushes/brush.h"
#include "scene/scene_file_reader.h"
#include "scene/scene_file_writer.h"

class cScene_object;

// The brush block of one brush: settings, tags and values, the parameter
// and modifier stacks with links, then per form its mesh block, values,
// image block (an image form, or form 0 of a sculpting brush with a
// picture) and stack. The format settings are left at the import preset
// "default"; the vertex offset of `out` runs on over the form meshes.
void write_brush(cScene_file_out& out, const cBrush& brush);

// The writer the scene layer's brush save calls; installs itself once.
void install_brush_file_writer();

// Receives the brush records of one file into a brush list. The list starts
// empty; "#brush_new" completes the brush before it and begins a new one;
// records before the first "#brush_new" have no brush and are skipped. With
// a current brush, every completed brush is copied into it (copy_from) and
// current_index follows. At the end a file without any "#brush_new" leaves
// one default brush in the list.
class cBrush_file_sink : public cBrush_record_sink {
public:
    cBrush_file_sink(std::vector<cBrush>& brushes, cBrush* current);

    void new_brush(std::string_view name, cScene_object& scratch) override;
    void author(std::string_view id) override;
    void edit_time(int32_t value) override;
    void sort_number(int32_t value) override;
    void tag(std::string_view tag) override;
    void brush_floats(const std::vector<float>& values) override;
    void brush_bytes(const std::vector<uint8_t>& values) override;
    void form_floats(int form, const std::vector<float>& values) override;
    void form_bytes(int form, const std::vector<uint8_t>& values) override;
    Modificator_List_with_links* stack(eBrush_stack which, int form) override;
    cImage_rgba* form_image(int form) override;
    void end_of_file(cScene_object& scratch) override;

    int current_index = 0;

private:
    // The brush the records go to; null before the first "#brush_new".
    cBrush* reading();

    std::vector<cBrush>& brushes_;
    cBrush* current_;
    bool brush_begun_ = false;
    bool tag_read_ = false;  // the placeholder tag has been replaced
};

// Completes the last brush of the list (when there is one): child j of the
// scratch object fills form mesh j (a section brush's forms keep only their
// vertices), the preview is invalidated, "Radius link" becomes 7, the
// current brush (when given) receives a copy and current_index its
// position. The scratch object is cleared in any case.
void complete_loaded_brush(cScene_object& scratch, std::vector<cBrush>& brushes, cBrush* current,
                           int& current_index);
// complete_loaded_brush, then a new default brush (kind 0) is appended and returned.
cBrush& finish_loaded_brush(cScene_object& scratch, std::vector<cBrush>& brushes, cBrush* current,
                            int& current_index);

// Reads a brush-library file into the list (after the import preset
// "default"); false when the file cannot be opened, or when reading stopped
// for memory (the list then holds what was read up to there, and the
// memory message was posted).
bool read_brush_library_file(const char* path, std::vector<cBrush>& brushes, cBrush* current, int& current_index);

// Writes the brush to the path (header, brush block, a final empty line).
// True when the file is in place; then `changed` = 0. False for an empty
// path (nothing done) or a failure: the old file stays, `changed` is kept,
// and an error was posted and logged.
bool save_brush_file(const char* path, cBrush& brush);

// The lazy full load of a header-only brush from its file (brushes folder +
// file_name). False, the brush unchanged, when the file is missing or
// cannot be read whole. Else the brush becomes a copy of the file's first brush
// (keeping its own file name and preview path), just_loaded = 1 and
// load_state = 3.
bool load_brush_file(cBrush& brush);

// ---- values as files hold them (shared by the reader sink and the header scan) ----

// The first min(count, values) parameters take the values by the loaded-value rules.
void set_loaded_brush_floats(cBrush& brush, const std::vector<float>& values);
void set_loaded_brush_bytes(cBrush& brush, const std::vector<uint8_t>& values);
// A tag read from a file: the first one replaces the brush's tags (the
// "( Unsorted )" placeholder of a new record), later ones are appended; a
// tag the library's categories do not hold yet is added there too.
// `first_read` says whether one was read before and is set.
void add_loaded_tag(cBrush& brush, std::string_view tag, bool& first_read);
// The words from `first` on as the reader takes value lists: numbers up to
// the first word that is none (floats beyond the float range become
// infinities; a byte list also ends at a number outside 0..255).
std::vector<float> float_words(const std::vector<std::string_view>& words, size_t first);
std::vector<uint8_t> byte_words(const std::vector<std::string_view>& words, size_t first);

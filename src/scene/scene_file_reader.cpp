// The reader of scene, object, foreign OBJ and brush-library files: one pass
// over whole lines, words split on runs of blanks and tabs, numbers read
// locale-free as doubles and range-checked before they become integers.
// Objects are completed as the file goes (a "v" line or a "# object " line
// after faces, or the end of the file) into a scratch object, and linked
// below the target at the end, so a failed read leaves the target's tree as
// it was and a merge never sees a half-built tree.
//
// What a record refers to is checked where it is read: a face naming a
// vertex outside its object is dropped, a modifier kind this build does not
// know is skipped together with its value lines, a link naming a skipped
// modifier, a slot outside the modifier or a byte that names no channel is
// dropped, and a voxel grid or smoothing group beyond its limit is refused,
// as is a grid or image beyond what the file's size leaves for them.
// Each refusal is counted in the report and written to the log.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/image_block.h"
#include "foundation/log.h"
#include "foundation/progress.h"
#include "foundation/services.h"
#include "foundation/text_lines.h"
#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "scene/file_lines.h"
#include "scene/object_store.h"
#include "scene/recent_scenes.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"
#include "scene/undo_history.h"

// ---- the quiet brush sink ------------------------------------------------------------------

void cBrush_record_sink::new_brush(std::string_view, cScene_object&) {}
void cBrush_record_sink::author(std::string_view) {}
void cBrush_record_sink::edit_time(int32_t) {}
void cBrush_record_sink::sort_number(int32_t) {}
void cBrush_record_sink::tag(std::string_view) {}
void cBrush_record_sink::brush_floats(const std::vector<float>&) {}
void cBrush_record_sink::brush_bytes(const std::vector<uint8_t>&) {}
void cBrush_record_sink::form_floats(int, const std::vector<float>&) {}
void cBrush_record_sink::form_bytes(int, const std::vector<uint8_t>&) {}
Modificator_List_with_links* cBrush_record_sink::stack(eBrush_stack, int) { return nullptr; }
cImage_rgba* cBrush_record_sink::form_image(int) { return nullptr; }
void cBrush_record_sink::old_format() {}
void cBrush_record_sink::end_of_file(cScene_object&) {}

namespace {

constexpr const char* k_log_name = "Scene reader";
constexpr int64_t k_int32_min = std::numeric_limits<int32_t>::min();
constexpr int64_t k_int32_max = std::numeric_limits<int32_t>::max();
constexpr int k_form_count = 8;
constexpr size_t k_author_length = 12;
constexpr size_t k_cells_per_line = 64;
constexpr int k_progress_every_lines = 1024;

// Thrown when a mesh call posted its own memory message (seen by the count).
struct cReader_out_of_memory {};

bool starts_with(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// The rest of the line after the keyword and its one blank, verbatim.
std::string_view rest_after(std::string_view line, std::string_view keyword)
{
    const size_t at = keyword.size() + 1;
    return line.size() > at ? line.substr(at) : std::string_view();
}

// A double as a float: beyond the float range it becomes the infinity of its
// side (the parameter ranges then take the nearer bound), NaN stays NaN.
float to_float(double d)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (d > largest) return std::numeric_limits<float>::infinity();
    if (d < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// Words 1.. of a coordinate line; a missing or unreadable value is 0.
float coordinate(const std::vector<std::string_view>& words, size_t i)
{
    double d = 0.0;
    if (i >= words.size() || !word_to_double(words[i], d)) return 0.0f;
    return to_float(d);
}

void log_count(const char* what, int64_t n)
{
    text256 t;
    text_from_int(t, static_cast<int>(std::min<int64_t>(n, k_int32_max)));
    log_value(k_log_name, what, t);
}

void log_word(const char* what, std::string_view word)
{
    std::string w(word.substr(0, 200));
    log_value(k_log_name, what, w.c_str());
}

// Where an "#obj_id" counts as already taken besides the objects read before it.
struct cId_scope {
    const cScene_object* only = nullptr;  // opening: just the root that stays
    const cScene_object* tree = nullptr;  // merging: the scene
    const cScene_object* target_top = nullptr;
    bool taken(int32_t id) const
    {
        if (only) return only->id() == id;
        return (tree && find_indexed_object(id, *tree)) || (target_top && find_indexed_object(id, *target_top));
    }
};

class cScene_file_reading {
public:
    cScene_file_reading(cScene_document& document, cScene_object& scratch, cBrush_record_sink* brushes,
                        const cId_scope& scope, cFile_read_report& report)
        : doc_(document), acc_(document.reader), scratch_(scratch), brushes_(brushes), scope_(scope), report_(report)
    {
    }

    // Reads every line; the report says whether reading stopped for memory.
    void run(cFile_lines& lines, const char* path);

    // The completed objects in file order, and for every "#obj_id" value of
    // the file the first object that carried it.
    std::vector<cScene_object*> objects;
    std::unordered_map<int32_t, cScene_object*> first_carrier;

private:
    struct cPending_record {
        uint8_t visible = 1, unlit = 0, expanded = 1, is_voxel = 0, frozen = 0;
        int32_t parent_id = 0;
        int64_t id = 0;  // 0: no "#obj_id" since the last object
        int32_t nx = 1, ny = 1, nz = 1;
        bool divs_ok = true;
        float step = 1.0f;
        cBox_bounds box{};
    };

    void handle(std::string_view line, cFile_lines& lines);
    void handle_face(const std::vector<std::string_view>& words);
    void handle_group_name(std::string_view name);
    void handle_smoothing(std::string_view line, const std::vector<std::string_view>& words);
    int32_t group_slot(int32_t number);
    void order_smoothing_groups();
    void handle_object_records(std::string_view key, const std::vector<std::string_view>& words);
    void handle_voxel_records(std::string_view key, const std::vector<std::string_view>& words);
    bool handle_brush_records(std::string_view key, std::string_view line, const std::vector<std::string_view>& words);
    void handle_modifier_records(std::string_view key, const std::vector<std::string_view>& words);
    void skip_image_block(std::string_view first, cFile_lines& lines);
    void complete();
    void finish_loaded_object(cScene_object& object);
    void begin_list(Modificator_List* list);
    void end_skipping();
    void bad_value(const char* what, std::string_view word);
    bool byte_word(std::string_view word, uint8_t& out);
    void read_floats(const std::vector<std::string_view>& words, size_t first, std::vector<float>& out);
    void read_bytes(const std::vector<std::string_view>& words, size_t first, std::vector<uint8_t>& out);

    cScene_document& doc_;
    cLoader_accumulators& acc_;
    cScene_object& scratch_;
    cBrush_record_sink* brushes_;
    cId_scope scope_;
    cFile_read_report& report_;

    cPending_record pending_;
    std::string pending_name_ = "mesh";
    std::string held_name_;
    bool name_held_ = false;
    std::vector<uint8_t> cells_;
    // What the rest of the read may still allocate for voxel grids (cells)
    // and images (pixels): one largest grid or image plus one for every byte
    // of the file. A file of this system lists every cell and every pixel it
    // stores, with at least a byte each, so none of its grids or images is
    // refused; a short file that asks for many large ones is.
    uint64_t voxels_left_ = 0;
    uint64_t pixels_left_ = 0;
    bool faces_seen_ = false;
    bool f_line_seen_ = false;  // an "f" line was read for the object being read
    bool stop_ = false;
    int image_form_ = 0;

    // The current modifier list and, per list, the index each "#mdf_id" of
    // the file got in it (-1 when its kind was skipped).
    Modificator_List* list_ = nullptr;
    std::vector<int> read_index_;
    bool skipping_ = false;
    int64_t skipped_lines_ = 0;
    int64_t list_links_dropped_ = 0;
    // The smoothing groups of the object being read hold a slot each, in the
    // order their numbers first appear, rather than one for every number up
    // to the largest: a file naming group 10^6 in object after object would
    // otherwise build a million empty groups for each.
    std::unordered_map<int32_t, int32_t> group_slots_;
    std::vector<int32_t> group_numbers_;  // per slot
    // Scratch lists reused from line to line.
    std::vector<std::string_view> words_;
    std::vector<uint32_t> corner_vertices_, corner_textures_;
};

void cScene_file_reading::bad_value(const char* what, std::string_view word)
{
    ++report_.bad_values;
    log_word(what, word);
}

bool cScene_file_reading::byte_word(std::string_view word, uint8_t& out)
{
    int64_t v = 0;
    if (!word_to_integer(word, 0, 255, v)) return false;
    out = static_cast<uint8_t>(v);
    return true;
}

void cScene_file_reading::read_floats(const std::vector<std::string_view>& words, size_t first, std::vector<float>& out)
{
    for (size_t i = first; i < words.size(); ++i) {
        double d = 0.0;
        if (!word_to_double(words[i], d)) break;
        out.push_back(to_float(d));
    }
}

void cScene_file_reading::read_bytes(const std::vector<std::string_view>& words, size_t first, std::vector<uint8_t>& out)
{
    for (size_t i = first; i < words.size(); ++i) {
        double d = 0.0;
        if (!word_to_double(words[i], d)) break;
        uint8_t b = 0;
        if (!byte_word(words[i], b)) {
            bad_value("byte value refused:", words[i]);
            break;
        }
        out.push_back(b);
    }
}

// ---- modifier lists -------------------------------------------------------------------------

void cScene_file_reading::end_skipping()
{
    if (!skipping_) return;
    skipping_ = false;
    if (skipped_lines_ > 0) log_count("value lines of an unknown modifier kind skipped:", skipped_lines_);
    report_.skipped_value_lines += skipped_lines_;
    skipped_lines_ = 0;
}

void cScene_file_reading::begin_list(Modificator_List* list)
{
    end_skipping();
    if (list_links_dropped_ > 0) log_count("modifier links dropped:", list_links_dropped_);
    list_links_dropped_ = 0;
    list_ = list;
    read_index_.clear();
}

void cScene_file_reading::handle_modifier_records(std::string_view key, const std::vector<std::string_view>& words)
{
    if (key == "#mdf_id") {
        end_skipping();
        int64_t id = 0;
        cModificator* m = nullptr;
        if (words.size() > 1 && word_to_integer(words[1], k_int32_min, k_int32_max, id))
            m = recreate_saved_modifier(static_cast<int32_t>(id));
        else
            bad_value("modifier id refused:", words.size() > 1 ? words[1] : std::string_view());
        if (!m || !list_) {
            delete m;
            if (!m) ++report_.unknown_modifiers;
            read_index_.push_back(-1);
            skipping_ = true;
            return;
        }
        list_->add(m, false);
        read_index_.push_back(list_->count() - 1);
        return;
    }
    if (key == "#mdf_link") {
        end_skipping();
        auto* linked = dynamic_cast<Modificator_List_with_links*>(list_);
        if (!linked) return;
        int64_t i = 0, j = 0, b = 0;
        std::vector<uint8_t>* links = nullptr;
        if (words.size() > 3 && word_to_integer(words[1], k_int32_min, k_int32_max, i) && i >= 0 &&
            static_cast<size_t>(i) < read_index_.size() && read_index_[static_cast<size_t>(i)] >= 0)
            links = linked->links_of(read_index_[static_cast<size_t>(i)]);
        const bool slot = links && word_to_integer(words[2], 0, k_int32_max, j) && static_cast<size_t>(j) < links->size();
        const bool channel = slot && word_to_integer(words[3], 0, k_path_channel_count - 1, b);
        if (!channel) {
            ++list_links_dropped_;
            ++report_.links_dropped;
            return;
        }
        linked->set_link(read_index_[static_cast<size_t>(i)], static_cast<int>(j), static_cast<uint8_t>(b));
        return;
    }
    // "#mdf_params" and the value lines belong to the last modifier read.
    if (skipping_) {
        ++skipped_lines_;
        return;
    }
    if (!list_ || list_->count() == 0) return;
    cModificator& m = *list_->last_modifier();
    if (key == "#mdf_params") {
        uint8_t enabled = 0, frozen = 0;
        if (words.size() > 2 && byte_word(words[1], enabled) && byte_word(words[2], frozen)) {
            m.enabled = enabled;
            m.frozen = frozen;
        } else {
            bad_value("modifier flags refused:", words.size() > 1 ? words[1] : std::string_view());
        }
        return;
    }
    cParam_values values;
    for (size_t i = 1; i < words.size(); ++i) {
        double d = 0.0;
        if (!word_to_double(words[i], d)) break;
        int64_t n = 0;
        if (key == "#mdf_vals_f") {
            values.floats.push_back(to_float(d));
        } else if (key == "#mdf_vals_b") {
            if (!word_to_integer(words[i], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n)) {
                bad_value("switch value refused:", words[i]);
                break;
            }
            values.bools.push_back(static_cast<int>(n));
        } else {
            if (!word_to_integer(words[i], std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), n)) {
                bad_value("integer value refused:", words[i]);
                break;
            }
            values.ints.push_back(static_cast<long long>(n));
        }
    }
    m.clamp_params_to_ranges(values);
}

// ---- objects --------------------------------------------------------------------------------

void cScene_file_reading::finish_loaded_object(cScene_object& object)
{
    object.visible = pending_.visible;
    object.unlit = pending_.unlit;
    object.expanded = pending_.expanded;
    object.frozen = pending_.frozen;
    object.parent_id = pending_.parent_id;
    if (pending_.id != 0) {
        const int32_t id = static_cast<int32_t>(pending_.id);
        const bool taken =
            first_carrier.count(id) != 0 || find_indexed_object(id, scratch_) != nullptr || scope_.taken(id);
        first_carrier.emplace(id, &object);
        if (taken) {
            ++report_.ids_replaced;
            log_count("object id already taken, a fresh id kept instead of", id);
        } else {
            object.set_id(id);
        }
    }
    uint8_t is_voxel = pending_.is_voxel;
    cVoxel_grid grid;
    if (!cells_.empty()) {
        is_voxel = 1;
        const uint64_t total = static_cast<uint64_t>(pending_.nx) * static_cast<uint64_t>(pending_.ny) *
                               static_cast<uint64_t>(pending_.nz);
        const bool within = pending_.divs_ok && total <= voxels_left_;
        if (pending_.divs_ok && !within) {
            ++report_.bad_values;
            log_count("voxel grid beyond the memory left for this file refused, cells:", static_cast<int64_t>(total));
        }
        if (within) {
            voxels_left_ -= total;
            grid.cell_size = pending_.step;
            grid.half_cell = pending_.step * 0.5f;
            grid.box = pending_.box;
            if (!grid.resize(pending_.nx, pending_.ny, pending_.nz, false)) {
                post_vertex_memory_error();
                throw cReader_out_of_memory{};
            }
            // The file lists cells x fastest, then y, then z. The fresh grid
            // is all 0, so only the filled cells are written, and the memory
            // of empty regions is never touched.
            const size_t nx = static_cast<size_t>(pending_.nx), ny = static_cast<size_t>(pending_.ny);
            const size_t n = std::min(grid.voxel_count(), cells_.size());
            for (size_t k = 0; k < n; ++k)
                if (cells_[k])
                    grid.set(static_cast<int>(k % nx), static_cast<int>((k / nx) % ny),
                             static_cast<int>(k / (nx * ny)), 1);
        } else {
            log_count("voxel cells of a refused grid size dropped:", static_cast<int64_t>(cells_.size()));
        }
    }
    cScene_guard guard;
    object.is_voxel = is_voxel;
    if (grid.voxel_count() > 0) std::swap(object.voxels, grid);
}

void cScene_file_reading::complete()
{
    if (name_held_ && stop_) {
        // The end of the file: a name held back names the object it ends.
        pending_name_ = held_name_;
        name_held_ = false;
    }
    order_smoothing_groups();
    cScene_object* object = scratch_.add_child(nullptr, pending_name_.c_str());
    try {
        finish_loaded_object(*object);
        doc_.build_loaded_mesh(*object);
    } catch (...) {
        scratch_.remove_child(object);
        throw;
    }
    report_.faces_dropped += acc_.faces_dropped;
    doc_.take_pending_modifiers(*object);
    begin_list(&doc_.pending_modifiers);
    doc_.reset_loader_accumulators();
    std::vector<uint8_t>().swap(cells_);
    faces_seen_ = false;
    f_line_seen_ = false;
    pending_.id = 0;
    pending_name_ = name_held_ ? held_name_ : std::string("mesh");
    name_held_ = false;
    objects.push_back(object);
    ++report_.objects_read;
}

void cScene_file_reading::handle_group_name(std::string_view name)
{
    // A name given after the object's first face names the next object (or
    // this one, when the file ends first): foreign files put "g" lines both
    // before and after the positions of a part.
    if (f_line_seen_) {
        held_name_.assign(name);
        name_held_ = true;
    } else {
        pending_name_.assign(name);
    }
}

void cScene_file_reading::handle_face(const std::vector<std::string_view>& words)
{
    faces_seen_ = true;
    f_line_seen_ = true;
    std::vector<uint32_t>& v = corner_vertices_;
    std::vector<uint32_t>& t = corner_textures_;
    v.clear();
    t.clear();
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string_view corner = words[i];
        const size_t slash = corner.find('/');
        int64_t n = 0;
        if (!word_to_integer(corner.substr(0, slash), k_int32_min, k_int32_max, n)) {
            // A corner that is no number (or none that fits) leaves the face open.
            ++report_.faces_dropped;
            log_word("face with a corner that is no vertex number dropped:", corner);
            return;
        }
        v.push_back(static_cast<uint32_t>(static_cast<int32_t>(n)));
        int64_t tn = 0;
        if (slash != std::string_view::npos) {
            const std::string_view rest = corner.substr(slash + 1);
            const std::string_view texture = rest.substr(0, rest.find('/'));
            if (texture.empty() || !word_to_integer(texture, k_int32_min, k_int32_max, tn)) tn = 0;
        }
        t.push_back(static_cast<uint32_t>(static_cast<int32_t>(tn)));
    }
    if (v.size() < 3) return;
    if (v.size() != 4) {
        polygon_to_quads(v);
        polygon_to_quads(t);
    }
    const bool grouping = !acc_.own_file && doc_.loader.import_smoothing_groups;
    for (size_t q = 0; q + 3 < v.size(); q += 4) {
        for (size_t k = 0; k < 4; ++k) {
            acc_.vertex_numbers.push_back(static_cast<int32_t>(v[q + k]));
            acc_.texture_numbers.push_back(static_cast<int32_t>(t[q + k]));
        }
        if (grouping) acc_.smoothing.add(acc_.face_counter);
        ++acc_.face_counter;
    }
}

void cScene_file_reading::handle_smoothing(std::string_view line, const std::vector<std::string_view>& words)
{
    if (starts_with(line, "s off")) {
        if (acc_.smoothing.active) acc_.smoothing.begin_group(group_slot(0));
        return;
    }
    if (acc_.own_file || !doc_.loader.import_smoothing_groups) return;
    int64_t g = 0;
    if (words.size() < 2 || !word_to_integer(words[1], 0, k_max_smoothing_group, g)) {
        bad_value("smoothing group refused:", words.size() > 1 ? words[1] : std::string_view());
        return;
    }
    acc_.smoothing.begin_group(group_slot(static_cast<int32_t>(g)));
}

int32_t cScene_file_reading::group_slot(int32_t number)
{
    const auto [at, added] = group_slots_.try_emplace(number, static_cast<int32_t>(group_numbers_.size()));
    if (added) group_numbers_.push_back(number);
    return at->second;
}

// The slots put in group-number order, as the mesh build takes the groups;
// the next object starts with no slots.
void cScene_file_reading::order_smoothing_groups()
{
    std::vector<std::vector<uint32_t>>& groups = acc_.smoothing.groups;
    if (!acc_.smoothing.failed && groups.size() == group_numbers_.size() && groups.size() > 1) {
        std::vector<size_t> order(groups.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return group_numbers_[a] < group_numbers_[b]; });
        std::vector<std::vector<uint32_t>> sorted(groups.size());
        for (size_t k = 0; k < order.size(); ++k) sorted[k].swap(groups[order[k]]);
        groups.swap(sorted);
    }
    group_slots_.clear();
    group_numbers_.clear();
}

void cScene_file_reading::handle_object_records(std::string_view key, const std::vector<std::string_view>& words)
{
    const std::string_view first = words.size() > 1 ? words[1] : std::string_view();
    int64_t n = 0;
    if (key == "#obj_id") {
        if (word_to_integer(first, k_first_object_id, k_last_object_id, n))
            pending_.id = n;
        else
            bad_value("object id refused:", first);
    } else if (key == "#obj_parent") {
        if (word_to_integer(first, 0, k_last_object_id, n))
            pending_.parent_id = static_cast<int32_t>(n);
        else
            bad_value("parent id refused:", first);
    } else {  // "#obj_params"
        uint8_t f[5];
        for (size_t i = 0; i < 5; ++i) {
            if (i + 1 >= words.size() || !byte_word(words[i + 1], f[i])) {
                bad_value("object flags refused:", i + 1 < words.size() ? words[i + 1] : std::string_view());
                return;
            }
        }
        pending_.visible = f[0];
        pending_.unlit = f[1];
        pending_.expanded = f[2];
        pending_.is_voxel = f[3];
        pending_.frozen = f[4];
    }
}

void cScene_file_reading::handle_voxel_records(std::string_view key, const std::vector<std::string_view>& words)
{
    if (key == "#vox") {
        if (words.size() < 2) return;
        const std::string_view digits = words[1].substr(0, k_cells_per_line);
        for (char c : digits) cells_.push_back(c == '1' ? 1 : 0);
    } else if (key == "#vox_divs") {
        int64_t d[3] = {1, 1, 1};
        bool ok = words.size() > 3;
        for (size_t i = 0; ok && i < 3; ++i) ok = word_to_integer(words[i + 1], k_int32_min, k_int32_max, d[i]);
        for (int64_t& v : d) v = std::max<int64_t>(v, 1);
        // Each count is below 2^31, so the first product fits 64 bits, and the
        // second is only formed when the first is within the limit.
        ok = ok && d[0] * d[1] <= k_max_file_voxels && d[0] * d[1] * d[2] <= k_max_file_voxels;
        pending_.divs_ok = ok;
        if (!ok) {
            bad_value("voxel grid size refused:", words.size() > 1 ? words[1] : std::string_view());
            return;
        }
        pending_.nx = static_cast<int32_t>(d[0]);
        pending_.ny = static_cast<int32_t>(d[1]);
        pending_.nz = static_cast<int32_t>(d[2]);
    } else if (key == "#vox_step") {
        const float s = coordinate(words, 1);
        pending_.step = std::isfinite(s) && s > 0.0f ? s : 1.0f;
    } else if (key == "#vox_bbox") {
        pending_.box.min = {coordinate(words, 1), coordinate(words, 2), coordinate(words, 3)};
        pending_.box.max = {coordinate(words, 4), coordinate(words, 5), coordinate(words, 6)};
    }
}

bool cScene_file_reading::handle_brush_records(std::string_view key, std::string_view line,
                                               const std::vector<std::string_view>& words)
{
    // Stacks of brushes never land on an object, also in scene mode.
    if (key == "#mdf_list_br_params" || key == "#mdf_list_br_modifs" || key == "#mdf_list_sub_brush") {
        Modificator_List* list = nullptr;
        if (brushes_) {
            if (key == "#mdf_list_br_params") {
                list = brushes_->stack(brush_stack_params, 0);
            } else if (key == "#mdf_list_br_modifs") {
                list = brushes_->stack(brush_stack_modifiers, 0);
            } else {
                int64_t form = 0;
                if (words.size() > 1 && word_to_integer(words[1], 0, k_form_count - 1, form))
                    list = brushes_->stack(brush_stack_form, static_cast<int>(form));
                else
                    bad_value("brush form refused:", words.size() > 1 ? words[1] : std::string_view());
            }
        }
        begin_list(list);
        return true;
    }
    if (!brushes_ || (!starts_with(key, "#brush_") && !starts_with(key, "#subbr_"))) return false;
    int64_t n = 0;
    if (key == "#brush_name") {
        brushes_->old_format();
        stop_ = true;
    } else if (key == "#brush_new") {
        if (faces_seen_) complete();
        begin_list(nullptr);
        brushes_->new_brush(rest_after(line, key), scratch_);
    } else if (key == "#brush_author_mac") {
        brushes_->author(rest_after(line, key).substr(0, k_author_length));
    } else if (key == "#brush_edit_time" || key == "#brush_sortnum") {
        if (words.size() > 1 && word_to_integer(words[1], k_int32_min, k_int32_max, n))
            key == "#brush_edit_time" ? brushes_->edit_time(static_cast<int32_t>(n))
                                      : brushes_->sort_number(static_cast<int32_t>(n));
        else
            bad_value("brush number refused:", words.size() > 1 ? words[1] : std::string_view());
    } else if (key == "#brush_tag") {
        brushes_->tag(rest_after(line, key));
    } else if (key == "#brush_vals_f") {
        std::vector<float> values;
        read_floats(words, 1, values);
        brushes_->brush_floats(values);
    } else if (key == "#brush_vals_b") {
        std::vector<uint8_t> values;
        read_bytes(words, 1, values);
        brushes_->brush_bytes(values);
    } else if (key == "#subbr_vals_f" || key == "#subbr_vals_b") {
        if (words.size() < 2 || !word_to_integer(words[1], 0, k_form_count - 1, n)) {
            bad_value("brush form refused:", words.size() > 1 ? words[1] : std::string_view());
            return true;
        }
        image_form_ = static_cast<int>(n);
        if (key == "#subbr_vals_f") {
            std::vector<float> values;
            read_floats(words, 2, values);
            brushes_->form_floats(image_form_, values);
        } else {
            std::vector<uint8_t> values;
            read_bytes(words, 2, values);
            brushes_->form_bytes(image_form_, values);
        }
    } else {
        return false;
    }
    return true;
}

void cScene_file_reading::skip_image_block(std::string_view first, cFile_lines& lines)
{
    cImage_rgba* image = brushes_ ? brushes_->form_image(image_form_) : nullptr;
    std::string line;
    if (image) {
        bool first_given = false;
        const std::string first_line(first);
        const cImage_block_result result = read_image_block(
            *image,
            [&](std::string& out) {
                if (!first_given) {
                    first_given = true;
                    out = first_line;
                    return true;
                }
                return lines.next(out);
            },
            std::min(pixels_left_, k_image_block_max_pixels));
        if (result.complete && !result.size_refused) pixels_left_ -= std::min(pixels_left_, result.pixels);
        return;
    }
    // Scene mode (or no form to fill): the block's lines are passed over.
    while (lines.next(line)) {
        std::vector<std::string_view> words;
        split_words(strip_carriage_returns(line), words);
        if (!words.empty() && words[0] == "#img_end") return;
    }
}

void cScene_file_reading::handle(std::string_view line, cFile_lines& lines)
{
    if (starts_with(line, "# objec")) {
        if (faces_seen_) complete();
        // In a file of this system the line names the object that follows;
        // groups, empty and voxel objects have no "g" line of their own.
        if (acc_.own_file && starts_with(line, "# object ")) pending_name_.assign(rest_after(line, "# object"));
        return;
    }
    if (starts_with(line, "# Face")) {
        faces_seen_ = true;
        return;
    }
    // Any other line whose first word is "#" is a comment (the separators
    // and counts the writer puts between records): no record begins so.
    if (!line.empty() && line[0] == '#' && (line.size() == 1 || line[1] == ' ' || line[1] == '\t')) return;
    std::vector<std::string_view>& words = words_;
    split_words(line, words);
    if (words.empty()) return;
    const std::string_view key = words[0];
    if (key == "v") {
        if (faces_seen_) complete();
        acc_.positions.push_back({coordinate(words, 1), coordinate(words, 2), coordinate(words, 3)});
    } else if (key == "vt") {
        acc_.texture_coords.push_back({coordinate(words, 1), coordinate(words, 2), 0.0f});
    } else if (key == "vn") {
        acc_.normals.push_back({coordinate(words, 1), coordinate(words, 2), coordinate(words, 3)});
    } else if (key == "f") {
        handle_face(words);
    } else if (key == "#Loader_settings") {
        acc_.own_file = 1;
        report_.own_file = true;
        uint8_t swap = 0;
        if (words.size() > 1 && byte_word(words[1], swap))
            doc_.loader.swap_yz = swap;
        else
            bad_value("axis swap refused:", words.size() > 1 ? words[1] : std::string_view());
        const float scale = coordinate(words, 2);
        if (std::isfinite(scale) && scale > 0.0f)
            doc_.loader.unit_scale = scale;
        else
            bad_value("unit scale refused:", words.size() > 2 ? words[2] : std::string_view());
    } else if (key == "#v_clr") {
        cColor_rgba c{178, 178, 178, 255};
        uint8_t b[4];
        bool ok = words.size() > 4;
        for (size_t i = 0; ok && i < 4; ++i) ok = byte_word(words[i + 1], b[i]);
        if (ok)
            c = cColor_rgba{b[0], b[1], b[2], b[3]};
        else
            bad_value("vertex colour refused, default kept:", words.size() > 1 ? words[1] : std::string_view());
        acc_.colours.push_back(c);
    } else if (key == "#obj_id" || key == "#obj_parent" || key == "#obj_params") {
        handle_object_records(key, words);
    } else if (key == "#vox" || key == "#vox_divs" || key == "#vox_step" || key == "#vox_bbox") {
        handle_voxel_records(key, words);
    } else if (key == "#mdf_list_object") {
        begin_list(&doc_.pending_modifiers);
    } else if (handle_brush_records(key, line, words)) {
    } else if (key == "#mdf_id" || key == "#mdf_params" || key == "#mdf_vals_b" || key == "#mdf_vals_f" ||
               key == "#mdf_vals_i" || key == "#mdf_link") {
        handle_modifier_records(key, words);
    } else if (key == "g") {
        handle_group_name(rest_after(line, "g"));
    } else if (key == "s") {
        handle_smoothing(line, words);
    } else if (key == "#img_begin") {
        skip_image_block(line, lines);
    }
}

void cScene_file_reading::run(cFile_lines& lines, const char* path)
{
    acc_.own_file = 0;
    doc_.reset_loader_accumulators();
    group_slots_.clear();
    group_numbers_.clear();
    acc_.positions_before = 0;
    acc_.texture_coords_before = 0;
    doc_.pending_modifiers.delete_all();
    begin_list(&doc_.pending_modifiers);
    voxels_left_ = static_cast<uint64_t>(k_max_file_voxels) + lines.size();
    pixels_left_ = k_image_block_max_pixels + lines.size();
    const size_t messages_before = mesh_memory_messages_posted();
    const std::string progress_text = std::string("Loading: ") + path;
    std::string raw;
    int since_progress = 0;
    try {
        while (!stop_ && lines.next(raw)) {
            if (brushes_ == nullptr && ++since_progress >= k_progress_every_lines) {
                since_progress = 0;
                report_progress(progress_text.c_str(), static_cast<double>(lines.size()),
                                static_cast<double>(lines.bytes_read()), 0, 1, 1);
            }
            handle(strip_carriage_returns(raw), lines);
            if (mesh_memory_messages_posted() != messages_before) throw cReader_out_of_memory{};
        }
        stop_ = true;
        if (faces_seen_) {
            complete();
            if (!brushes_) objects.back()->move_pivot_to_centre();
        }
        if (mesh_memory_messages_posted() != messages_before) throw cReader_out_of_memory{};
        if (brushes_) brushes_->end_of_file(scratch_);
    } catch (const cReader_out_of_memory&) {
        report_.out_of_memory = true;
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        report_.out_of_memory = true;
        if (mesh_memory_messages_posted() == messages_before) post_vertex_memory_error();
    }
    begin_list(nullptr);
    // What an object left incomplete (positions without faces, its stack) goes.
    doc_.reset_loader_accumulators();
    doc_.pending_modifiers.delete_all();
    report_.long_lines = lines.cut_lines();
    if (report_.long_lines > 0) log_count("lines longer than the line cap cut:", report_.long_lines);
}

// The top of the tree an object hangs in.
const cScene_object* tree_top(const cScene_object& object)
{
    const cScene_object* top = &object;
    while (top->parent) top = top->parent;
    return top;
}

// Links the objects read below the target: by their parent ids, or all as
// its children.
void link_read_objects(cScene_file_reading& reading, cScene_object& target, bool rebuild_hierarchy)
{
    cScene_guard guard;
    for (cScene_object* object : reading.objects) object->parent = nullptr;
    const cScene_object& top = *tree_top(target);
    for (cScene_object* object : reading.objects) {
        cScene_object* parent = &target;
        if (rebuild_hierarchy) {
            auto carrier = reading.first_carrier.find(object->parent_id);
            cScene_object* found = carrier != reading.first_carrier.end()
                                       ? carrier->second
                                       : find_indexed_object(object->parent_id, top);
            // A parent that would close a cycle (the object itself or one of
            // its descendants) is replaced by the target.
            if (found && !object->contains(found)) parent = found;
        }
        object->parent = parent;
        parent->children.push_back(object);
    }
}

// Parses the lines into a scratch object and links what was completed
// below the target.
void read_lines_into(cScene_document& document, cFile_lines& lines, const char* path, cScene_object& target,
                     cBrush_record_sink* brushes, const cId_scope& scope, bool rebuild_hierarchy,
                     cFile_read_report& report)
{
    struct cBusy {
        cBusy() { g_file_busy = 1; }
        ~cBusy() { g_file_busy = 0; }
    } busy;
    report.opened = true;
    cScene_object scratch;
    cScene_file_reading reading(document, scratch, brushes, scope, report);
    reading.run(lines, path);
    // A brush sink takes the objects it uses out of the scratch object; only
    // those still in it are linked (and found as parents).
    const std::unordered_set<cScene_object*> remaining(scratch.children.begin(), scratch.children.end());
    std::erase_if(reading.objects, [&](cScene_object* o) { return remaining.count(o) == 0; });
    std::erase_if(reading.first_carrier, [&](const auto& entry) { return remaining.count(entry.second) == 0; });
    // The read objects leave the scratch object, which is destroyed empty.
    scratch.children.clear();
    link_read_objects(reading, target, rebuild_hierarchy);
}

} // namespace

bool cScene_document::read_file(const char* path, cScene_object& target, cBrush_record_sink* brushes,
                                bool rebuild_hierarchy, cFile_read_report* report)
{
    cFile_read_report local;
    cFile_read_report& r = report ? *report : local;
    r = cFile_read_report{};
    cFile_lines lines(k_file_line_cap);
    if (!path || !lines.open(path)) return false;
    // Ids of the scene count as taken when the objects join it.
    cId_scope scope;
    if (root.contains(&target))
        scope.tree = &root;
    else
        scope.target_top = tree_top(target);
    read_lines_into(*this, lines, path, target, brushes, scope, rebuild_hierarchy, r);
    scene_render_services().render_layer_preview(target);
    scene_shell_services().queue_hierarchy_refresh();
    return true;
}

bool cScene_document::open(const char* path, bool add_to_recent)
{
    if (!path || !path[0]) return false;
    if (text_length(path) > k_text256_max) {
        post_ui_message("Error. The file path is too long.", k_message_error, 4.0f);
        return false;
    }
    cFile_lines lines(k_file_line_cap);
    if (!lines.open(path)) {
        const std::string message = std::string("Error. Could not open the file ") + path;
        post_ui_message(message.c_str(), k_message_error, 4.0f);
        return false;
    }
    // Only the root stays of the old scene: its id counts as taken.
    cScene_object scratch_root;
    cFile_read_report report;
    cId_scope scope;
    scope.only = &root;
    read_lines_into(*this, lines, path, scratch_root, nullptr, scope, true, report);
    // Out of memory: the old scene and its history stay; the scratch root
    // takes what was read with it.
    if (report.out_of_memory) return false;
    set_current(nullptr);
    root.clear(true);
    {
        cScene_guard guard;
        root.children.swap(scratch_root.children);
        for (cScene_object* object : root.children) object->parent = &root;
    }
    if (root.children.empty()) root.add_child(nullptr, nullptr);
    select_object(root.children.front());
    text_copy(file_path, path);
    untitled = 0;
    if (!report.own_file)
        post_ui_message("Obj file was imported. To change Y and Z axis directions (if the model is turned) or scale "
                        "during import see the 'file' menu (set before import)",
                        k_message_success, 4.0f);
    scene_render_services().render_layer_preview(root);
    scene_render_services().rebuild_render_mesh();
    if (add_to_recent) update_recent_scenes(path);
    destroy_undo_steps(g_undo_history.undo_steps);
    destroy_undo_steps(g_undo_history.redo_steps);
    return true;
}

// Modifier stacks: ownership, copies, editing, selection, evaluation by
// clones, collapse and gizmo placement. The hashes and the parameter byte
// streams of stacks are in modifier_state.cpp, beside those of a modifier.
//
// Ownership: a stack deletes its modifiers. Operations that build new state
// (copies, the catalogue) build it completely before they replace the old,
// so running out of memory leaves the stack as it was and leaks nothing.
// `add` and `add_first` take ownership even when appending fails: the
// modifier is deleted before the exception goes on to the caller.
//
// The linked form keeps links.size() == modifiers.size(): every operation
// that adds, removes or reorders modifiers does the same to the links.
#include "modifiers/modifier_stack.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/log.h"
#include "modifiers/catalogue.h"

namespace {

using cModifier_ptr = std::unique_ptr<cModificator>;

// Clones of every modifier, position for position (a null entry stays
// null); on failure the clones made so far are deleted and the exception
// goes on.
std::vector<cModificator*> clone_all(const std::vector<cModificator*>& source)
{
    std::vector<cModificator*> copies;
    try {
        copies.reserve(source.size());
        for (const cModificator* m : source) {
            cModifier_ptr c(m ? m->clone() : nullptr);
            copies.push_back(c.release());  // cannot throw: reserved
        }
    } catch (...) {
        for (cModificator* c : copies) delete c;
        throw;
    }
    return copies;
}

void delete_all_of(std::vector<cModificator*>& modifiers)
{
    for (cModificator* m : modifiers) delete m;
    modifiers.clear();
}

// One zero link byte per float parameter of the modifier.
std::vector<uint8_t> zero_links(const cModificator& m)
{
    return std::vector<uint8_t>(std::min<size_t>(m.float_params.count, m.float_params.records.size()), 0);
}

// The index of the last entry of a stack of n, or none: a selection byte
// names entries 0..254 only, so a longer stack's last entry cannot be named.
uint8_t last_index_or_none(size_t n)
{
    if (n == 0 || n - 1 >= k_no_selection) return k_no_selection;
    return static_cast<uint8_t>(n - 1);
}

// The link vectors a copy of the stack gets: those of a linked stack (zero
// links for modifiers pushed past add, extra vectors dropped), zero links
// for every modifier of a plain one.
std::vector<std::vector<uint8_t>> links_for(const Modificator_List& other)
{
    std::vector<std::vector<uint8_t>> result;
    const auto* linked = dynamic_cast<const Modificator_List_with_links*>(&other);
    if (linked) result = linked->links;
    result.reserve(other.modifiers.size());
    for (size_t i = result.size(); i < other.modifiers.size(); ++i)
        result.push_back(other.modifiers[i] ? zero_links(*other.modifiers[i]) : std::vector<uint8_t>());
    result.resize(other.modifiers.size());
    return result;
}

// Collapse step 1: every enabled, unfrozen modifier applied to the mesh itself.
void apply_unfrozen(const std::vector<cModificator*>& modifiers, cMesh& mesh)
{
    for (cModificator* m : modifiers)
        if (m && m->enabled && !m->frozen) m->apply(mesh);
}

bool is_kept_by_collapse(const cModificator* m) { return m && m->frozen; }

} // namespace

// ---- construction ---------------------------------------------------------------

Modificator_List::Modificator_List(bool populate)
{
    if (!populate) return;
    // The registry lists its rows in catalogue order already; sorting by the
    // slot keeps the catalogue right even if a row were added out of place.
    std::vector<const cModifier_kind*> listed;
    for (const cModifier_kind& k : modifier_kinds())
        if (k.catalogue_slot > 0 && k.factory) listed.push_back(&k);
    std::stable_sort(listed.begin(), listed.end(), [](const cModifier_kind* a, const cModifier_kind* b) {
        return a->catalogue_slot < b->catalogue_slot;
    });
    try {
        modifiers.reserve(listed.size());
        for (const cModifier_kind* k : listed) {
            cModifier_ptr m(k->factory());
            if (!m) continue;
            m->frozen = 0;
            modifiers.push_back(m.release());  // cannot throw: reserved
        }
    } catch (...) {
        delete_all_of(modifiers);  // no destructor runs for a constructor that throws
        throw;
    }
}

Modificator_List::Modificator_List(const Modificator_List& other)
    : modifiers(clone_all(other.modifiers)), selected(other.selected)
{
}

Modificator_List& Modificator_List::operator=(const Modificator_List& other)
{
    copy_from(other);
    return *this;
}

Modificator_List::~Modificator_List() { delete_all_of(modifiers); }

void Modificator_List::copy_from(const Modificator_List& other)
{
    if (&other == this) return;
    std::vector<cModificator*> copies = clone_all(other.modifiers);
    delete_all_of(modifiers);
    modifiers.swap(copies);
    selected = other.selected;
}

void Modificator_List::swap(Modificator_List& other) noexcept
{
    if (&other == this) return;
    auto* linked_this = dynamic_cast<Modificator_List_with_links*>(this);
    auto* linked_other = dynamic_cast<Modificator_List_with_links*>(&other);
    if (linked_this && linked_other) {
        linked_this->links.swap(linked_other->links);
    } else if (linked_this || linked_other) {
        // A plain and a linked stack: the linked side gets zero links for the
        // modifiers it receives, built before anything is exchanged.
        Modificator_List_with_links* linked = linked_this ? linked_this : linked_other;
        const Modificator_List& incoming = linked_this ? other : *this;
        std::vector<std::vector<uint8_t>> fresh;
        try {
            fresh = links_for(incoming);
        } catch (...) {
            log_error("Modifier stack swap", "out of memory, stacks left as they were");
            return;
        }
        linked->links.swap(fresh);
    }
    modifiers.swap(other.modifiers);
    std::swap(selected, other.selected);
}

// ---- the virtual operations -------------------------------------------------------

void Modificator_List::add(cModificator* modifier, bool frozen)
{
    if (!modifier) return;
    cModifier_ptr owned(modifier);
    owned->frozen = frozen ? 1 : 0;
    modifiers.push_back(owned.get());
    owned.release();
}

void Modificator_List::add_first(cModificator* modifier, bool frozen)
{
    if (!modifier) return;
    cModifier_ptr owned(modifier);
    owned->frozen = frozen ? 1 : 0;
    modifiers.insert(modifiers.begin(), owned.get());
    owned.release();
}

void Modificator_List::collapse(cMesh& mesh)
{
    apply_unfrozen(modifiers, mesh);
    size_t kept = 0;
    for (cModificator* m : modifiers) {
        if (is_kept_by_collapse(m))
            modifiers[kept++] = m;
        else
            delete m;
    }
    modifiers.resize(kept);
    selected = last_index_or_none(modifiers.size());
}

std::vector<uint8_t>* Modificator_List::selected_links() { return nullptr; }
std::vector<uint8_t>* Modificator_List::links_of(int) { return nullptr; }
void Modificator_List::set_link(int, int, uint8_t) {}

void Modificator_List::delete_all()
{
    delete_all_of(modifiers);
    selected = k_no_selection;
}

void Modificator_List::remove_selected()
{
    if (selected >= modifiers.size()) return;
    delete modifiers[selected];
    modifiers.erase(modifiers.begin() + selected);
    if (selected > 0) --selected;
}

// ---- queries and selection -----------------------------------------------------------

cModificator* Modificator_List::last_modifier() const { return modifiers.empty() ? nullptr : modifiers.back(); }

cModificator* Modificator_List::clone_by_id(int32_t kind_id) const
{
    for (const cModificator* m : modifiers)
        if (m && m->id == kind_id) return m->clone();
    return nullptr;
}

cModificator* Modificator_List::clone_selected() const
{
    const cModificator* m = selected_modifier();
    return m ? m->clone() : nullptr;
}

int Modificator_List::index_of_id(int32_t kind_id) const
{
    for (size_t i = 0; i < modifiers.size(); ++i)
        if (modifiers[i] && modifiers[i]->id == kind_id) return static_cast<int>(i);
    return 0;
}

cModificator* Modificator_List::selected_modifier() const
{
    return selected < modifiers.size() ? modifiers[selected] : nullptr;
}

void Modificator_List::select_last() { selected = last_index_or_none(modifiers.size()); }

bool Modificator_List::has_enabled_modifier() const
{
    return std::any_of(modifiers.begin(), modifiers.end(), [](const cModificator* m) { return m && m->enabled; });
}

bool Modificator_List::has_enabled_generator() const
{
    return std::any_of(modifiers.begin(), modifiers.end(), [](const cModificator* m) {
        return m && m->enabled && (m->parent_id == 0 || m->id == 8006);
    });
}

bool Modificator_List::has_duplicate_ids() const
{
    std::vector<int32_t> ids;
    ids.reserve(modifiers.size());
    for (const cModificator* m : modifiers)
        if (m) ids.push_back(m->id);
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

// ---- evaluation ------------------------------------------------------------------------

void Modificator_List::apply_copies(cMesh& mesh) const
{
    for (const cModificator* m : modifiers) {
        if (!m || !m->enabled) continue;
        cModifier_ptr copy(m->clone());
        if (copy) copy->apply(mesh);
    }
}

void Modificator_List::apply_copies_at(cMesh& mesh, const cCoord_frame& frame, float size) const
{
    const cCoord_frame placed = frame;
    for (const cModificator* m : modifiers) {
        if (!m || !m->enabled) continue;
        cModifier_ptr copy(m->clone());
        if (!copy) continue;
        copy->gizmo = placed;
        copy->scale_size_params(size);
        copy->apply(mesh);
    }
}

void Modificator_List::scale_float_params(float factor)
{
    for (cModificator* m : modifiers) {
        if (!m) continue;
        for (cParam_float& p : m->float_params.records) p.set(p.get() * factor);
    }
}

void Modificator_List::set_gizmo_frames(const cCoord_frame& frame)
{
    const cCoord_frame f = frame;  // the frame may be one of the gizmos
    for (cModificator* m : modifiers)
        if (m) m->gizmo = f;
}

void Modificator_List::transform_gizmo_frames(const cCoord_frame& reference, const cVec3& offset,
                                              const cVec3& angles, const cVec3& factors)
{
    // Copies: the reference may be one of the gizmos that change here.
    const cCoord_frame r = reference;
    const cVec3 d = offset, a = angles, k = factors;
    for (cModificator* m : modifiers) {
        if (!m) continue;
        cCoord_frame& g = m->gizmo;
        g.move_in_frame(d, r);
        g.rotate_about_frame_axes(a, r);
        r.scale_point_in(g.origin, k);
        r.scale_point_in(g.x_end, k);
        r.scale_point_in(g.y_end, k);
        r.scale_point_in(g.z_end, k);
    }
}

// ---- the linked form ------------------------------------------------------------------------

Modificator_List_with_links::Modificator_List_with_links(const Modificator_List_with_links& other)
    : Modificator_List(other), links(links_for(other))
{
}

Modificator_List_with_links& Modificator_List_with_links::operator=(const Modificator_List_with_links& other)
{
    copy_from(other);
    return *this;
}

Modificator_List_with_links::~Modificator_List_with_links() = default;

void Modificator_List_with_links::copy_from(const Modificator_List& other)
{
    if (&other == this) return;
    std::vector<std::vector<uint8_t>> new_links = links_for(other);
    std::vector<cModificator*> copies = clone_all(other.modifiers);
    delete_all_of(modifiers);
    modifiers.swap(copies);
    links.swap(new_links);
    selected = other.selected;
}

void Modificator_List_with_links::add(cModificator* modifier, bool)
{
    if (!modifier) return;
    cModifier_ptr owned(modifier);
    owned->frozen = 0;
    std::vector<uint8_t> zeros = zero_links(*owned);
    modifiers.reserve(modifiers.size() + 1);
    links.reserve(links.size() + 1);
    // Neither push can throw now.
    modifiers.push_back(owned.release());
    links.push_back(std::move(zeros));
}

void Modificator_List_with_links::add_first(cModificator* modifier, bool)
{
    if (!modifier) return;
    cModifier_ptr owned(modifier);
    owned->frozen = 0;
    std::vector<uint8_t> zeros = zero_links(*owned);
    modifiers.reserve(modifiers.size() + 1);
    links.reserve(links.size() + 1);
    // Inserting into reserved vectors of pointers and of vectors (whose moves
    // cannot throw) does not throw either.
    modifiers.insert(modifiers.begin(), owned.release());
    links.insert(links.begin(), std::move(zeros));
}

void Modificator_List_with_links::collapse(cMesh& mesh)
{
    apply_unfrozen(modifiers, mesh);
    size_t kept = 0;
    for (size_t i = 0; i < modifiers.size(); ++i) {
        cModificator* m = modifiers[i];
        if (is_kept_by_collapse(m)) {
            if (i < links.size() && kept != i) links[kept] = std::move(links[i]);
            modifiers[kept++] = m;
        } else {
            delete m;
        }
    }
    modifiers.resize(kept);
    links.resize(kept);
    selected = last_index_or_none(modifiers.size());
}

std::vector<uint8_t>* Modificator_List_with_links::selected_links()
{
    if (selected >= modifiers.size() || selected >= links.size()) return nullptr;
    return &links[selected];
}

std::vector<uint8_t>* Modificator_List_with_links::links_of(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= links.size()) return nullptr;
    return &links[static_cast<size_t>(index)];
}

void Modificator_List_with_links::set_link(int modifier_index, int param_index, uint8_t channel)
{
    if (channel >= k_path_channel_count) return;  // names no channel
    std::vector<uint8_t>* l = links_of(modifier_index);
    if (!l || param_index < 0 || static_cast<size_t>(param_index) >= l->size()) return;
    (*l)[static_cast<size_t>(param_index)] = channel;
}

void Modificator_List_with_links::delete_all()
{
    Modificator_List::delete_all();
    links.clear();
}

void Modificator_List_with_links::remove_selected()
{
    const size_t index = selected;
    if (index >= modifiers.size()) return;
    Modificator_List::remove_selected();
    if (index < links.size()) links.erase(links.begin() + static_cast<std::ptrdiff_t>(index));
}

void Modificator_List_with_links::apply_stamp(cMesh& mesh, const cCoord_frame& frame, float size,
                                              const cPath_point& point, const float* height) const
{
    const cCoord_frame placed = frame;
    for (size_t i = 0; i < modifiers.size(); ++i) {
        const cModificator* m = modifiers[i];
        if (!m || !m->enabled) continue;
        cModifier_ptr copy(m->clone());
        if (!copy) continue;
        copy->gizmo = placed;
        copy->scale_size_params(size);
        if (height) copy->set_height(*height);
        if (i < links.size()) ::apply_link_values(*copy, point, links[i]);
        copy->apply(mesh);
    }
}

void Modificator_List_with_links::apply_link_values(const cPath_point& point)
{
    const size_t n = std::min(modifiers.size(), links.size());
    for (size_t i = 0; i < n; ++i)
        if (modifiers[i]) ::apply_link_values(*modifiers[i], point, links[i]);
}

void apply_link_values(cModificator& modifier, const cPath_point& point, const std::vector<uint8_t>& links)
{
    const size_t n = std::min({static_cast<size_t>(modifier.float_params.count), modifier.float_params.records.size(),
                               links.size()});
    for (size_t j = 0; j < n; ++j) {
        const uint8_t c = links[j];
        // 0 is "const" (1.0); a byte that names no channel acts as "const".
        if (c == 0 || c >= k_path_channel_count) continue;
        cParam_float& p = modifier.float_params.records[j];
        p.set(point.channel(static_cast<ePath_channel>(c)) * p.get());
    }
}

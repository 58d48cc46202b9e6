#pragma once
// Modifier stacks: ordered lists of modifiers applied one after the other.
// Scene objects hold a plain stack (Modificator_List); brushes and brush
// forms hold stacks with links (Modificator_List_with_links), in which every
// float parameter of every modifier can be tied to one input channel of the
// stroke, so that each stamp gets its own strength, radius or angle. Stacks
// own their modifiers, apply clones of them (the stored ones are never
// touched by evaluation), collapse them into a mesh and hash their state.
//
// Stacks take no lock: the recompute thread copies a stack under
// g_app_mutex and applies the copy outside it, so panel edits of a stack
// hold g_app_mutex too. Copies are deep.
#include <cstdint>
#include <vector>

#include "foundation/coord_frame.h"
#include "modifiers/modificator.h"

constexpr uint8_t k_no_selection = 255;

class Modificator_List {
public:
    // populate: the catalogue of every listed kind (see catalogue.h); else empty.
    explicit Modificator_List(bool populate = false);
    Modificator_List(const Modificator_List& other);
    Modificator_List& operator=(const Modificator_List& other);
    virtual ~Modificator_List();

    // ---- the six virtual operations, in slot order ----------------------------
    // Appends a modifier (taking ownership; null is ignored); the base sets
    // its frozen byte from the flag, the linked form clears it and appends a
    // zero link vector.
    virtual void add(cModificator* modifier, bool frozen);
    virtual void collapse(cMesh& mesh);
    virtual std::vector<uint8_t>* selected_links();
    virtual std::vector<uint8_t>* links_of(int index);
    virtual void set_link(int modifier_index, int param_index, uint8_t channel);
    // The naming hash: the wrapping sum of the modifiers' state_hash (0 for
    // an empty stack), blind to their order; the linked form adds a term per
    // link byte, blind to its position. Brush file names and sort numbers
    // read it. One pass over the stack, no allocation.
    virtual uint32_t state_hash() const;

    // The change hash: the modifiers' change_hash folded in order (the linked
    // form folds its link vectors after them, byte by byte), so a reorder, an
    // edited value or link byte and two swapped link bytes all change it.
    // Rebuild checks read it. One pass over the stack, no allocation.
    virtual uint32_t change_hash() const;

    int count() const { return static_cast<int>(modifiers.size()); }
    cModificator* operator[](int i) const { return modifiers[static_cast<size_t>(i)]; }

    // The contents of another stack (deep), and an exchange of contents.
    virtual void copy_from(const Modificator_List& other);
    void swap(Modificator_List& other) noexcept;
    // Puts a modifier first (the linked form puts a zero link vector first too).
    virtual void add_first(cModificator* modifier, bool frozen);
    cModificator* last_modifier() const;  // null for an empty stack
    // Deletes every modifier; selected becomes 255.
    virtual void delete_all();

    cModificator* clone_by_id(int32_t kind_id) const;
    cModificator* clone_selected() const;
    // The index of the first modifier of that kind, or 0 when there is none.
    int index_of_id(int32_t kind_id) const;
    cModificator* selected_modifier() const;
    void select_last();
    void select_none() { selected = k_no_selection; }
    virtual void remove_selected();
    bool has_enabled_modifier() const;
    bool has_enabled_generator() const;
    bool has_duplicate_ids() const;
    void apply_copies(cMesh& mesh) const;
    void apply_copies_at(cMesh& mesh, const cCoord_frame& frame, float size) const;
    void scale_float_params(float factor);
    void set_gizmo_frames(const cCoord_frame& frame);
    void transform_gizmo_frames(const cCoord_frame& reference, const cVec3& offset, const cVec3& angles,
                                const cVec3& factors);
    void write_param_bytes(std::vector<uint8_t>& bytes) const;
    // Reads whole values from the front of the queue, modifier by modifier;
    // stops (for that and every later modifier) at the first value not all there.
    void read_param_bytes(std::vector<uint8_t>& queue);

    std::vector<cModificator*> modifiers;
    uint8_t selected = k_no_selection;
};

class Modificator_List_with_links : public Modificator_List {
public:
    Modificator_List_with_links() = default;
    Modificator_List_with_links(const Modificator_List_with_links& other);
    Modificator_List_with_links& operator=(const Modificator_List_with_links& other);
    ~Modificator_List_with_links() override;

    void add(cModificator* modifier, bool frozen) override;
    void collapse(cMesh& mesh) override;
    std::vector<uint8_t>* selected_links() override;
    std::vector<uint8_t>* links_of(int index) override;
    // Stores the channel when both indices are in range and the byte names a
    // channel (0..9); any other byte is refused.
    void set_link(int modifier_index, int param_index, uint8_t channel) override;
    uint32_t state_hash() const override;
    uint32_t change_hash() const override;
    void copy_from(const Modificator_List& other) override;
    void add_first(cModificator* modifier, bool frozen) override;
    void delete_all() override;
    void remove_selected() override;

    // For every enabled modifier: a clone placed at the frame, scaled by the
    // size, given the height (when one is passed), its linked parameters
    // multiplied by the stamp point's channels, applied to the mesh.
    void apply_stamp(cMesh& mesh, const cCoord_frame& frame, float size, const cPath_point& point,
                     const float* height = nullptr) const;
    // The links of every stored modifier applied to the modifier itself.
    void apply_link_values(const cPath_point& point);

    std::vector<std::vector<uint8_t>> links;
};

// value_j *= the point's channel named by link byte j, for every float
// parameter j with a link; a byte that names no channel (above 9) leaves
// the value unchanged, as channel "const" does.
void apply_link_values(cModificator& modifier, const cPath_point& point, const std::vector<uint8_t>& links);

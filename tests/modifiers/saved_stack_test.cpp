// A modifier stack as a document stores it: per modifier its id, its
// enabled and frozen bytes, its parameter bytes and its link bytes. A stack
// rebuilt from that record by cloning the catalogue entries must be the
// same stack: equal hashes, and the same mesh from the same input and seed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/path.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "support/log_capture.h"
#include "support/test_meshes.h"
#include "test_kinds.h"

using test_kinds::mesh_bits;

namespace {

struct cStored_modifier {
    int32_t id;
    uint8_t enabled, frozen;
    std::vector<uint8_t> links;
};

struct cStored_stack {
    std::vector<cStored_modifier> modifiers;
    std::vector<uint8_t> param_bytes;
};

cStored_stack store(const Modificator_List_with_links& stack)
{
    cStored_stack out;
    for (int i = 0; i < stack.count(); ++i)
        out.modifiers.push_back({stack[i]->id, stack[i]->enabled, stack[i]->frozen, stack.links[i]});
    stack.write_param_bytes(out.param_bytes);
    return out;
}

// Unknown ids are left out, as a document reader skips them.
Modificator_List_with_links rebuild(const cStored_stack& stored, int* skipped)
{
    Modificator_List_with_links stack;
    *skipped = 0;
    for (const cStored_modifier& s : stored.modifiers) {
        cModificator* m = recreate_saved_modifier(s.id);
        if (!m) {
            ++*skipped;
            continue;
        }
        m->enabled = s.enabled;
        stack.add(m, false);
        stack[stack.count() - 1]->frozen = s.frozen;
        for (size_t j = 0; j < s.links.size(); ++j)
            if (s.links[j] != 0) stack.set_link(stack.count() - 1, static_cast<int>(j), s.links[j]);
    }
    std::vector<uint8_t> queue = stored.param_bytes;
    stack.read_param_bytes(queue);
    EXPECT_TRUE(queue.empty());
    return stack;
}

// Ten kinds with values away from their defaults, a frozen one, a disabled
// one and links on a few float parameters.
Modificator_List_with_links sample_stack()
{
    Modificator_List_with_links stack;
    const int32_t ids[] = {2007, 2004, 9301, 7002, 7103, 8001, 2008, 2203, 5003, 9403};
    for (int32_t id : ids) stack.add(g_modifier_catalogue().clone_by_id(id), false);
    for (int i = 0; i < stack.count(); ++i) {
        cModificator& m = *stack[i];
        for (uint32_t j = 0; j < m.float_params.count; ++j) {
            cParam_float& p = m.float_params[j];
            p.set(p.min + (p.max - p.min) * (0.2f + 0.05f * static_cast<float>(i % 5)));
        }
        for (uint32_t j = 0; j < m.int_params.count; ++j) {
            cParam_int& p = m.int_params[j];
            p.set(std::min(p.max, p.min + 1));
        }
        for (uint32_t j = 0; j < m.bool_params.count; ++j) m.bool_params[j].set((i + j) % 2 ? 1 : 0);
    }
    // Subdivide once, Array of a few copies: the sample stays small.
    stack[2]->int_params[0].set(1);
    stack[5]->int_params[0].set(3);
    stack[3]->frozen = 1;
    stack[8]->enabled = 0;
    stack.set_link(0, 0, 2);
    stack.set_link(1, 0, 5);
    stack.set_link(6, 1, 9);
    return stack;
}

} // namespace

TEST(saved_stack, a_stack_rebuilt_from_its_stored_record_hashes_and_applies_the_same)
{
    const Modificator_List_with_links original = sample_stack();
    const cStored_stack stored = store(original);
    int skipped = 0;
    const Modificator_List_with_links copy = rebuild(stored, &skipped);
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(copy.count(), original.count());
    for (int i = 0; i < copy.count(); ++i) {
        SCOPED_TRACE(original[i]->name);
        EXPECT_EQ(copy[i]->id, original[i]->id);
        EXPECT_EQ(copy[i]->change_hash(), original[i]->change_hash());
        EXPECT_EQ(copy[i]->frozen, original[i]->frozen);
        EXPECT_EQ(copy.links[i], original.links[i]);
    }
    EXPECT_EQ(copy.change_hash(), original.change_hash());

    // The same input and the same random sequence give the same mesh.
    cMesh input;
    cMDF_create_box box(cCoord_frame(), 1, 1, 1, 2, 2, 2, 1.0f, false);
    box.apply(input);
    cMesh a = input, b = input;
    {
        cSeeded_random seed(4);
        original.apply_copies(a);
    }
    {
        cSeeded_random seed(4);
        copy.apply_copies(b);
    }
    EXPECT_GT(a.vertices.size(), input.vertices.size());
    EXPECT_EQ(mesh_bits(a), mesh_bits(b));
}

TEST(saved_stack, an_unknown_id_is_skipped_with_a_log_line_and_the_others_keep_their_values)
{
    // The log goes to a fresh program folder for this test.
    cLog_capture log_file;

    const Modificator_List_with_links original = sample_stack();
    cStored_stack stored = store(original);
    // A kind this build does not know, with no parameter bytes of its own.
    stored.modifiers.insert(stored.modifiers.begin(), {4242, 1, 0, {}});
    int skipped = 0;
    const Modificator_List_with_links copy = rebuild(stored, &skipped);
    EXPECT_EQ(skipped, 1);
    const std::string log = log_file.content();
    EXPECT_NE(log.find("Modifier kind 4242 is unknown, skipped\n"), std::string::npos) << log;
    ASSERT_EQ(copy.count(), original.count());
    EXPECT_EQ(copy.change_hash(), original.change_hash());
}

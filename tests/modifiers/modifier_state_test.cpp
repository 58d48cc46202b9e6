/*
 * Pins down how modifiers and stacks of them turn their state into two hashes, pass parameter
 * values through a raw byte stream, and take in values read from files. The non-zero literal
 * hashes are all measured on the catalogue's Twist; the other cases build a small test modifier
 * whose defaults follow from its parameter counts. The state hash cuts float parameters to
 * sixteenths and is a plain sum over a stack, while the change hash also sees finer edits and
 * order. The byte stream carries values unclamped, whereas the file path fits them to their ranges
 * and logs what it altered.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/categories.h"
#include "modifiers/modifier_stack.h"

namespace {

constexpr float k_inf = std::numeric_limits<float>::infinity();

// A kind with b bool, f float and i int parameters: bool k = k & 1, float k
// = 1 + k, int k = 10 + k; ranges 0..1, 0..4, 4..256.
class cState_test_params : public cMDF_category_mesh {
public:
    // The counts alone fix the starting values: (1, 2, 3, 1) gives bools 0, 1, floats 1, 2, 3 and
    // int 10. Several tests rely on these as the "untouched" values, so changing a formula here
    // changes their expectations too.
    cState_test_params(int32_t kind_id, int b, int f, int i)
    {
        // The id takes part in both hashes, so tests that swap two modifiers give them different
        // ids to make the two distinguishable.
        set_name_and_id("Params", kind_id);
        for (int k = 0; k < b; ++k) bool_params.add_bool_param(static_cast<uint32_t>(k), "flag", k & 1, 0, 1);
        // With more than four floats the starting values run past the maximum of 4: the fifth is
        // 5. The tests that ask for five or six overwrite the later ones before checking them.
        for (int k = 0; k < f; ++k)
            float_params.add_float_param(static_cast<uint32_t>(k), "amount", 1.0f + static_cast<float>(k), 0.0f, 4.0f);
        for (int k = 0; k < i; ++k) int_params.add_int_param(static_cast<uint32_t>(k), "count", 10 + k, 4, 256);
    }
    // Returns a new heap object that the caller has to take over; the hash test puts it straight
    // into a unique_ptr.
    cModificator* clone() const override { return new cState_test_params(*this); }
};

// Comparing words instead of floats lets a NaN equal itself and tells 0 from -0, which == on
// floats does not.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Every value of a modifier as raw words, for bit-exact comparisons.
std::vector<uint32_t> raw_values(const cModificator& m)
{
    // The order, bools then floats then ints, is that of the byte stream, so index v here is also
    // the v-th value in the stream. The short-stream test depends on that match.
    std::vector<uint32_t> out;
    for (const cParam_bool& p : m.bool_params.records) out.push_back(p.get());
    for (const cParam_float& p : m.float_params.records) out.push_back(bits(p.get()));
    for (const cParam_int& p : m.int_params.records) out.push_back(static_cast<uint32_t>(p.get()));
    return out;
}

// ---- the modifier hashes --------------------------------------------------------------

// The catalogue's Twist (id 2004) as a new modifier gets it: enabled, on the
// default frame, "Gizmo size" 1, "Angle" 0, "Axis (X/Y/Z)" 2.
std::unique_ptr<cModificator> catalogue_twist()
{
    // The defaults are checked here because the literal hashes below hold only for them. If the
    // catalogue entry changes, these lines name the value that moved, where a hash mismatch alone
    // would not.
    std::unique_ptr<cModificator> m(g_modifier_catalogue().clone_by_id(2004));
    EXPECT_NE(m, nullptr);
    // gtest's fatal ASSERT macros need a function returning void, so a null clone is reported by
    // EXPECT and handed back for the calling test to assert on.
    if (!m) return m;
    EXPECT_EQ(m->enabled, 1);
    EXPECT_TRUE(m->gizmo.is_identity());
    EXPECT_EQ(m->bool_params.count, 0u);
    EXPECT_EQ(m->float_params.count, 2u);
    EXPECT_EQ(m->int_params.count, 1u);
    EXPECT_EQ(m->float_params[0].get(), 1.0f);
    EXPECT_EQ(m->float_params[1].get(), 0.0f);
    EXPECT_EQ(m->int_params[0].get(), 2);
    return m;
}

// Index 1 is "Angle"; "Gizmo size" and "Axis (X/Y/Z)" keep their defaults, so hashes of two
// results differ only through the angle.
std::unique_ptr<cModificator> twist_with_angle(float angle)
{
    std::unique_ptr<cModificator> m = catalogue_twist();
    if (m) m->float_params[1].set(angle);
    return m;
}

TEST(modifier_state_hash, catalogue_twist_hashes_its_values_in_whole_sixteenths)
{
    // The rows tell truncation from other roundings. 0.99 is 15.84 sixteenths: rounding to nearest
    // would give 16 and the hash of 1.0. -1.05 is -16.8: rounding down would give -17 and the hash
    // of -1.0625.
    struct Case {
        float angle;
        uint32_t hash;
    } cases[] = {
        {0.0f, 798672238u},
        {1.0f, 891463566u},
        {1.05f, 891463566u},     // 16.8 truncates to 16, as 1.00 does
        {1.0625f, 3581617584u},  // 17
        {0.99f, 325595364u},     // 15.84 truncates to 15
        {-1.0f, 1181605487u},    // -16
        {-1.05f, 1181605487u},   // -16.8 truncates toward zero, to -16
        {-1.0625f, 3644710681u}, // -17
    };
    for (const Case& c : cases) {
        std::unique_ptr<cModificator> m = twist_with_angle(c.angle);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->state_hash(), c.hash) << c.angle;
    }
    // Angle is 0 here as in the first row, so the difference from 798672238 comes from the enabled
    // flag alone.
    std::unique_ptr<cModificator> disabled = catalogue_twist();
    ASSERT_NE(disabled, nullptr);
    disabled->enabled = 0;
    EXPECT_EQ(disabled->state_hash(), 815449857u);
}

TEST(modifier_state_hash, values_without_a_32_bit_sixteenth_count_as_int32_min)
{
    // 1e30 * 16, NaN and +-inf all enter as 0x80000000. For "Gizmo size"
    // (factor 1) that is its own term; for "Angle" (factor 2) the product
    // wraps to 0, the term of an angle of 0.
    for (float v : {1e30f, -1e30f, k_inf, -k_inf, std::numeric_limits<float>::quiet_NaN()}) {
        std::unique_ptr<cModificator> m = catalogue_twist();
        ASSERT_NE(m, nullptr);
        m->float_params[0].set(v);
        EXPECT_EQ(m->state_hash(), 2899708638u) << v;
        // "Gizmo size" goes back to its default first, so that the second check shows the effect
        // of "Angle" by itself.
        m->float_params[0].set(1.0f);
        m->float_params[1].set(v);
        EXPECT_EQ(m->state_hash(), 798672238u) << v;
    }
}

// Each row makes one edit to a fresh clone and states which hashes must notice it. Where only the
// change hash does, the edit is too small for sixteenths: 1.0 and 1.05 both become 16, while
// 1.0625 becomes 17. Swapping the floats 1 and 2 must alter both hashes, so within one modifier
// the position of a value counts, unlike the order of modifiers in a stack's state hash.
TEST(modifier_state_hash, both_hashes_see_identity_state_values_and_gizmo_but_not_frozen_or_names)
{
    struct Case {
        const char* edit;
        std::function<void(cModificator&)> apply;
        bool state_changes;   // the naming hash, in sixteenths
        bool change_changes;  // the change hash, exact bits
    } cases[] = {
        {"nothing (clone)", [](cModificator&) {}, false, false},
        {"frozen", [](cModificator& m) { m.frozen = 1; }, false, false},
        {"name", [](cModificator& m) { text_copy(m.name, "Other"); }, false, false},
        {"parent name", [](cModificator& m) { text_copy(m.parent_name, "Other"); }, false, false},
        {"preview flag", [](cModificator& m) { m.show_preview ^= 1; }, false, false},
        {"float 0 to -0", [](cModificator& m) { m.float_params[2].set(-0.0f); }, false, false},
        {"enabled", [](cModificator& m) { m.enabled = 0; }, true, true},
        {"id", [](cModificator& m) { m.id += 1; }, true, true},
        {"gizmo moved", [](cModificator& m) { m.gizmo.translate({0, 0, 0.5f}); }, true, true},
        {"gizmo x end", [](cModificator& m) { m.gizmo.x_end.y += 0.001f; }, true, true},
        {"float 1.00 to 1.05", [](cModificator& m) { m.float_params[0].set(1.05f); }, false, true},
        {"float 1.00 to 1.0625", [](cModificator& m) { m.float_params[0].set(1.0625f); }, true, true},
        {"float by one ulp", [](cModificator& m) { m.float_params[0].set(std::nextafter(1.0f, 2.0f)); }, false, true},
        {"two floats swapped",
         [](cModificator& m) {
             const float a = m.float_params[0].get();
             m.float_params[0].set(m.float_params[1].get());
             m.float_params[1].set(a);
         },
         true, true},
        {"bool", [](cModificator& m) { m.bool_params[0].set(1); }, true, true},
        {"int", [](cModificator& m) { m.int_params[0].set(11); }, true, true},
    };
    cState_test_params base(4242, 2, 3, 1);
    // Starts the third float at +0 so that the "float 0 to -0" row changes nothing but the sign
    // bit. Neither hash may react to it, the one exception to the change hash working on exact
    // bits.
    base.float_params[2].set(0.0f);
    const uint32_t state = base.state_hash();
    const uint32_t change = base.change_hash();
    for (const Case& c : cases) {
        // The reference hashes come from base, which stays unedited. The "nothing" row shows that
        // cloning alone alters neither hash, so in the other rows a difference can be put down to
        // the edit.
        std::unique_ptr<cModificator> m(base.clone());
        c.apply(*m);
        EXPECT_EQ(m->state_hash() != state, c.state_changes) << c.edit;
        EXPECT_EQ(m->change_hash() != change, c.change_changes) << c.edit;
    }
}

// ---- the stack hashes -------------------------------------------------------------------

TEST(modifier_state_hash, stack_state_hash_is_the_sum_of_modifiers_and_link_terms)
{
    // A sum over no modifiers and no links is 0, for both list types.
    EXPECT_EQ(Modificator_List().state_hash(), 0u);
    EXPECT_EQ(Modificator_List_with_links().state_hash(), 0u);

    // Twist "Angle" 0 plus Twist "Angle" 1, in either order.
    for (float first : {0.0f, 1.0f}) {
        Modificator_List plain;
        plain.add(twist_with_angle(first).release(), false);
        // 1 - first yields the other angle, so the passes build the stacks (0, 1) and (1, 0). The
        // expected total is the sum of the single hashes: 798672238 + 891463566 = 1690135804.
        plain.add(twist_with_angle(1.0f - first).release(), false);
        ASSERT_EQ(plain.count(), 2);
        EXPECT_EQ(plain.state_hash(), 1690135804u) << first;
    }

    Modificator_List_with_links linked;
    linked.add(catalogue_twist().release(), false);
    ASSERT_EQ(linked.links.size(), 1u);
    // A newly added modifier gets one link byte per float parameter, all zero. Zero bytes still
    // add to the hash: 968064940 here against 798672238 for the same Twist in a plain list.
    ASSERT_EQ(linked.links[0], (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(linked.state_hash(), 968064940u);
    linked.set_link(0, 1, 3);
    EXPECT_EQ(linked.state_hash(), 984842559u);
    // Clears the first link before setting the other, so that again exactly one byte holds 3. The
    // same hash then shows that the link term depends on the byte's value and not on which float
    // it belongs to.
    linked.set_link(0, 1, 0);
    linked.set_link(0, 0, 3);
    EXPECT_EQ(linked.state_hash(), 984842559u);
}

TEST(modifier_state_hash, stack_change_hash_sees_order_values_and_every_link_byte_in_place)
{
    Modificator_List plain;
    plain.add(new cState_test_params(1, 0, 2, 0), false);
    plain.add(new cState_test_params(2, 0, 2, 0), false);
    const uint32_t state = plain.state_hash();
    const uint32_t change = plain.change_hash();
    EXPECT_EQ(Modificator_List(plain).change_hash(), change);
    // Only the pointers trade places; the modifiers keep their values. Swapping them back must
    // restore the change hash exactly, which shows that it depends on the present contents and not
    // on the edits made.
    std::swap(plain.modifiers[0], plain.modifiers[1]);
    EXPECT_EQ(plain.state_hash(), state);  // a sum: blind to the order
    EXPECT_NE(plain.change_hash(), change);
    std::swap(plain.modifiers[0], plain.modifiers[1]);
    EXPECT_EQ(plain.change_hash(), change);
    plain[1]->float_params[1].set(2.03f);  // 32.48 and 32 sixteenths: the same
    EXPECT_EQ(plain.state_hash(), state);
    EXPECT_NE(plain.change_hash(), change);
    EXPECT_NE(Modificator_List().change_hash(), change);

    Modificator_List_with_links linked;
    linked.add(new cState_test_params(1, 0, 3, 0), false);
    linked.add(new cState_test_params(2, 0, 2, 0), false);
    // Row 0 now holds the bytes 3, 0, 8. Swapping its ends to 8, 0, 3 keeps the sum behind the
    // state hash but moves two bytes, which only the change hash can see.
    linked.set_link(0, 0, 3);
    linked.set_link(0, 2, 8);
    const uint32_t lstate = linked.state_hash();
    const uint32_t lchange = linked.change_hash();
    EXPECT_EQ(Modificator_List_with_links(linked).change_hash(), lchange);
    EXPECT_EQ(Modificator_List_with_links(linked).state_hash(), lstate);
    std::swap(linked.links[0][0], linked.links[0][2]);
    EXPECT_EQ(linked.state_hash(), lstate);  // blind to a byte's position
    EXPECT_NE(linked.change_hash(), lchange);
    std::swap(linked.links[0][0], linked.links[0][2]);
    EXPECT_EQ(linked.change_hash(), lchange);
    linked.set_link(0, 1, 1);
    EXPECT_NE(linked.state_hash(), lstate);
    EXPECT_NE(linked.change_hash(), lchange);
    linked.set_link(0, 1, 0);
    EXPECT_EQ(linked.change_hash(), lchange);
    // Moving modifiers with their links is a reorder.
    std::swap(linked.modifiers[0], linked.modifiers[1]);
    // Link rows are matched to modifiers by index and sized by their float count: row 0 has three
    // bytes, row 1 has two. A reorder therefore has to swap both vectors.
    std::swap(linked.links[0], linked.links[1]);
    EXPECT_EQ(linked.state_hash(), lstate);
    EXPECT_NE(linked.change_hash(), lchange);
}

// ---- the parameter bytes -------------------------------------------------------------------

TEST(modifier_param_bytes, stream_is_bools_then_little_endian_floats_then_ints)
{
    cState_test_params m(1, 2, 3, 1);
    m.bool_params[0].set(1);
    m.bool_params[1].set(0);
    m.float_params[0].set(1.0f);
    m.float_params[1].set(-2.5f);
    m.float_params[2].set(k_inf);
    m.int_params[0].set(-2);
    std::vector<uint8_t> bytes = {0xAA};  // writing appends
    m.write_param_bytes(bytes);
    // After the leading 0xAA come two bool bytes, then each value's four bytes with the lowest
    // first: 1.0 is 0x3F800000 and becomes 00 00 80 3F, -2.5 is 0xC0200000 and becomes 00 00 20
    // C0, and -2 is 0xFFFFFFFE and becomes FE FF FF FF.
    const std::vector<uint8_t> expected = {0xAA, 1,    0,    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20,
                                           0xC0, 0x00, 0x00, 0x80, 0x7F, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size() - 1, 18u);
}

TEST(modifier_param_bytes, round_trip_is_bit_exact_without_clamping)
{
    cState_test_params source(1, 2, 6, 2);
    source.bool_params[0].set(7);  // a byte past the range, set by code
    source.float_params[0].set(k_inf);
    source.float_params[1].set(-k_inf);
    source.float_params[2].set(std::bit_cast<float>(0x7FC01234u));  // NaN with a payload
    source.float_params[3].set(-0.0f);
    source.float_params[4].set(1e30f);  // past the range 0..4
    source.float_params[5].set(std::numeric_limits<float>::denorm_min());
    source.int_params[0].set(-7);
    source.int_params[1].set(INT32_MAX);
    std::vector<uint8_t> bytes;
    source.write_param_bytes(bytes);
    // Two bools take one byte each, and six floats and two ints take four each: 2 + 4 * 8 = 34.
    ASSERT_EQ(bytes.size(), 2u + 4 * 8);

    cState_test_params target(1, 2, 6, 2);
    EXPECT_TRUE(target.read_param_bytes(bytes));
    // Reading consumes the bytes it uses from the front of the vector, so a caller that needs the
    // stream again has to pass a copy.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(raw_values(target), raw_values(source));
}

TEST(modifier_param_bytes, short_stream_writes_the_leading_whole_values_only)
{
    cState_test_params source(1, 2, 3, 1);
    // Each stored value differs from its default (bools 5, 6 against 0, 1; floats from -100 down
    // against 1, 2, 3; int -1000 against 10), so every comparison below can tell a written value
    // from an untouched one.
    for (uint32_t k = 0; k < 2; ++k) source.bool_params[k].set(static_cast<uint8_t>(5 + k));
    for (uint32_t k = 0; k < 3; ++k) source.float_params[k].set(-100.0f - static_cast<float>(k));
    source.int_params[0].set(-1000);
    std::vector<uint8_t> full;
    source.write_param_bytes(full);
    const std::vector<uint32_t> stored = raw_values(source);
    const std::vector<uint32_t> defaults = raw_values(cState_test_params(1, 2, 3, 1));
    const size_t value_end[] = {1, 2, 6, 10, 14, 18};  // where each value's bytes end

    // Tries every cut of the 18-byte stream, and beyond it the full stream followed by two marker
    // bytes. At length 9, for instance, the bools and the first float (ending at 6) are stored,
    // the three bytes of the second float are discarded, and the remaining values keep their
    // defaults.
    for (size_t length = 0; length <= full.size() + 2; ++length) {
        std::vector<uint8_t> queue(full.begin(), full.begin() + std::min(length, full.size()));
        if (length > full.size()) queue.insert(queue.end(), {0x11, 0x22});
        cState_test_params m(1, 2, 3, 1);
        const bool whole = m.read_param_bytes(queue);
        // The result is true once every value has been filled, even if bytes are left over; it
        // does not mean that the stream was used up.
        EXPECT_EQ(whole, length >= full.size()) << length;
        const std::vector<uint32_t> got = raw_values(m);
        for (size_t v = 0; v < got.size(); ++v)
            EXPECT_EQ(got[v], value_end[v] <= length ? stored[v] : defaults[v]) << "length " << length << " value " << v;
        // A stop drops the incomplete value's bytes; bytes past the stream stay.
        if (length > full.size())
            EXPECT_EQ(queue, (std::vector<uint8_t>{0x11, 0x22}));
        else
            EXPECT_TRUE(queue.empty()) << length;
    }
}

TEST(modifier_param_bytes, stack_stream_round_trips_and_stops_for_every_later_modifier)
{
    Modificator_List s;
    s.add(new cState_test_params(1, 1, 1, 1), false);  // 9 bytes
    s.add(new cState_test_params(2, 0, 2, 0), false);  // 8 bytes
    s.add(new cState_test_params(3, 1, 0, 0), false);  // 1 byte
    s[0]->float_params[0].set(3.5f);
    s[1]->float_params[0].set(-k_inf);
    s[1]->float_params[1].set(9.0f);
    s[2]->bool_params[0].set(1);
    std::vector<uint8_t> bytes;
    s.write_param_bytes(bytes);
    ASSERT_EQ(bytes.size(), 18u);

    // The copy starts out equal to s, so its floats and the last bool are overwritten first.
    // Otherwise the comparison would pass even if reading did nothing.
    Modificator_List restored(s);
    for (cModificator* m : restored.modifiers)
        for (cParam_float& p : m->float_params.records) p.set(0.25f);
    restored[2]->bool_params[0].set(0);
    // Works on a copy because the read empties its argument and bytes is needed again for the cut
    // stream below.
    std::vector<uint8_t> queue = bytes;
    restored.read_param_bytes(queue);
    EXPECT_TRUE(queue.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(raw_values(*restored[i]), raw_values(*s[i])) << i;

    // 15 bytes: the first modifier whole, the second's first float, then two
    // bytes of its second float. The third modifier's bool would fit in them
    // but must not read them.
    Modificator_List partial(restored);
    for (cModificator* m : partial.modifiers)
        for (cParam_float& p : m->float_params.records) p.set(0.25f);
    partial[2]->bool_params[0].set(0);
    // Bytes 0 to 8 belong to the first modifier and 9 to 12 to the second's first float; bytes 13
    // and 14 are the incomplete float that ends the read for the whole stack. They are dropped, so
    // the queue still ends up empty.
    queue.assign(bytes.begin(), bytes.begin() + 15);
    partial.read_param_bytes(queue);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(raw_values(*partial[0]), raw_values(*s[0]));
    EXPECT_EQ(partial[1]->float_params[0].get(), -k_inf);
    EXPECT_EQ(partial[1]->float_params[1].get(), 0.25f);
    EXPECT_EQ(partial[2]->bool_params[0].get(), 0);
}

// ---- values read from files ---------------------------------------------------------------------

TEST(modifier_param_clamp, values_read_from_files_are_stored_within_range_with_a_log_line_per_change)
{
    cState_test_params m(1, 2, 5, 3);
    m.float_params[3].set(2.5f);  // the current value a NaN keeps
    cParam_values read;
    read.bools = {7, 1};
    // Finite floats are not limited, so 9.5 stays although the range ends at 4. Only the
    // infinities go to the range ends, 4 and 0, and a NaN leaves the current value in place. Ints
    // and bools are always limited: -3 becomes 4, 300 becomes 256 and 7 becomes 1.
    read.floats = {9.5f, k_inf, -k_inf, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    read.ints = {-3, 300, 10};
    testing::internal::CaptureStdout();
    m.clamp_params_to_ranges(read);
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(m.bool_params[0].get(), 1);
    EXPECT_EQ(m.bool_params[1].get(), 1);
    EXPECT_EQ(m.float_params[0].get(), 9.5f);  // past the slider range, kept as read
    EXPECT_EQ(m.float_params[1].get(), 4.0f);
    EXPECT_EQ(m.float_params[2].get(), 0.0f);
    EXPECT_EQ(m.float_params[3].get(), 2.5f);
    EXPECT_EQ(m.float_params[4].get(), 0.5f);
    EXPECT_EQ(m.int_params[0].get(), 4);
    EXPECT_EQ(m.int_params[1].get(), 256);
    EXPECT_EQ(m.int_params[2].get(), 10);
    size_t lines = 0;
    // Counts line ends, one per reported change. 9.5, 0.5, 10 and the bool 1 are stored as read
    // and must add no line.
    for (char c : log) lines += c == '\n';
    EXPECT_EQ(lines, 6u) << log;  // bool 7, +inf, -inf, NaN, -3, 300
    EXPECT_NE(log.find("Params: flag read as 7, stored as 1"), std::string::npos) << log;
    EXPECT_NE(log.find("count read as -3, stored as 4"), std::string::npos) << log;
}

TEST(modifier_param_clamp, fewer_or_more_values_than_records_touch_only_the_shared_ones)
{
    // One float is supplied for three records, so the other two keep their defaults 2 and 3. The
    // two ints have no record to go to and are skipped without a log line.
    cState_test_params m(1, 1, 3, 0);
    cParam_values read;
    read.floats = {0.5f};
    read.ints = {5, 6};  // no int records
    testing::internal::CaptureStdout();
    m.clamp_params_to_ranges(read);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(m.float_params[0].get(), 0.5f);
    EXPECT_EQ(m.float_params[1].get(), 2.0f);
    EXPECT_EQ(m.float_params[2].get(), 3.0f);
    EXPECT_EQ(m.bool_params[0].get(), 0);
}

} // namespace

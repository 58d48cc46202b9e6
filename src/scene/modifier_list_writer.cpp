// Modifier lists in scene and brush files: per modifier its heading, kind
// id, enabled and frozen bytes and one value line per parameter kind it
// declares; a list with links adds one "#mdf_link" line per link byte.
//
// A value line holds every parameter of its kind, however many, on one
// line: the reader takes whole lines, so nothing is lost past a fixed width.
#include <cmath>

#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "scene/scene_file_writer.h"

namespace {

template <typename List, typename Append>
std::string format_values(const List& list, Append append)
{
    std::string text;
    for (const auto& record : list.records) {
        append(text, record);
        text += ' ';
    }
    return text;
}

void write_value_line(cScene_file_out& out, const char* keyword, const std::string& values)
{
    std::string line = keyword;
    line += ' ';
    line += values;
    line += '\n';
    out.put(line);
}

} // namespace

std::string format_bool_values(const cParam_bool_list& list)
{
    return format_values(list, [](std::string& t, const cParam_bool& r) { append_int(t, r.get()); });
}

std::string format_int_values(const cParam_int_list& list)
{
    return format_values(list, [](std::string& t, const cParam_int& r) { append_int(t, r.get()); });
}

std::string format_float_values(const cParam_float_list& list)
{
    return format_values(list, [](std::string& t, const cParam_float& r) {
        float v = r.get();
        if (std::isnan(v)) {
            v = (r.min + r.max) * 0.5f;
            if (std::isnan(v)) v = 0.0f;
        }
        append_g(t, v);
    });
}

void write_modifier(cScene_file_out& out, const cModificator& modifier)
{
    std::string line = "# Modificator ";
    line += modifier.parent_name;
    line += "::";
    line += modifier.name;
    line += "\n#mdf_id ";
    append_int(line, modifier.id);
    line += "\n#mdf_params ";
    append_int(line, modifier.enabled);
    line += ' ';
    append_int(line, modifier.frozen);
    line += '\n';
    out.put(line);
    if (!modifier.bool_params.records.empty())
        write_value_line(out, "#mdf_vals_b", format_bool_values(modifier.bool_params));
    if (!modifier.float_params.records.empty())
        write_value_line(out, "#mdf_vals_f", format_float_values(modifier.float_params));
    if (!modifier.int_params.records.empty())
        write_value_line(out, "#mdf_vals_i", format_int_values(modifier.int_params));
}

bool write_modifier_list(cScene_file_out& out, const Modificator_List* list)
{
    if (!list || list->count() == 0) return false;
    out.put("# Modificator list\n");
    for (const cModificator* m : list->modifiers) write_modifier(out, *m);
    std::string line = "# ";
    append_int(line, list->count());
    line += " modificators\n";
    out.put(line);
    return true;
}

bool write_modifier_list_with_links(cScene_file_out& out, const Modificator_List_with_links* list)
{
    if (!write_modifier_list(out, list)) return false;
    std::string text = "# Links:";
    for (size_t i = 0; i < list->links.size(); ++i) {
        const std::vector<uint8_t>& links = list->links[i];
        for (size_t j = 0; j < links.size(); ++j) {
            text += "\n#mdf_link ";
            append_int(text, static_cast<long long>(i));
            text += ' ';
            append_int(text, static_cast<long long>(j));
            text += ' ';
            append_int(text, links[j]);
        }
    }
    text += "\n# ";
    append_int(text, list->count());
    text += " mdf_links";
    out.put(text);
    return true;
}

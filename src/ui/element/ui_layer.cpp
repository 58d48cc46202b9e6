// The UI toolkit library: elements, theme, messages, panels and widgets
// drawn in window pixels over the viewport. Its areas live in the
// sub-folders of src/ui/; this unit keeps the library linkable while an
// area is empty.
namespace ovra_ui {
int layer_marker = 0;
}

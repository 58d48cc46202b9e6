// The ui layer is built up by later work; this unit keeps its library
// in the build so that the layer order is fixed from the start.
namespace ovra_ui_placeholder {
int layer_marker = 0;
}

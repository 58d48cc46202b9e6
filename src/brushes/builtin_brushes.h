#pragma once
// The sixteen brushes made in code that the library always holds besides
// the brush files: nine mesh brushes (primitive shapes and three pens) and
// seven sculpting brushes, one per sculpt operation.

// Appends them to g_brush_library.brushes in their order (Box, ChBox,
// Caps, Sph., Ellipse, Tube, Round, 3dPen, 2dPen, Move, Inflate, Eraser,
// Relax, Crease, Subdiv, Opt-ze), each marked built_in with its icon cell
// (brush_shell_services().icon_cell(0..15)), remembers the index of "Round"
// in builtin_round_index and asks for the basic-brushes panel. The list
// changes under the scene guard. Main thread.
void create_builtin_brushes();

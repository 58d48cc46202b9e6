#pragma once
// The name under which a user's brush is stored, and small setters of the
// brush records that the library, the brush actions and the brush editor
// use (cBrush::size_count, set_sort_number and mark_preview_done are
// declared with the record in brush.h).
#include "brushes/brush.h"
#include "brushes/brush_form.h"

// For a complete brush (load_state 3) that is the user's own or marked
// "DELETED_TOOL": file_name = author id, "_", the content hash in letters,
// "_", the wrapping sum of the tags' text hashes plus the name's text hash
// in letters, ".obj" (letters: text_letter_code). Other brushes keep theirs.
void compose_brush_file_name(cBrush& brush);

// The user's machine identifier into out (a text256): the author of the
// brushes made here.
void set_own_author(char* out);

// The form's picture at twice its width and height while its width is
// below 64, or at half while its width is above 2 (nearest-pixel resample).
void double_form_image(cBrush_form& form);
void halve_form_image(cBrush_form& form);

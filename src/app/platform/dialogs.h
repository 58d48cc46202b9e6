#pragma once
// The shell's dialogs: open, save and folder choosers and the message box,
// shown by zenity (started by argument vector, never through a shell). The
// main thread waits while a dialog is open. When zenity cannot be started or
// fails, a chooser gives the empty text, as a cancel does (the log says why),
// and the message box is written to standard error only. Results go into
// 256-character buffers; a path that does not fit in 255 characters is not
// cut (that would name another file) but given up, as a cancel.
//
// The seams of the lower layers carry members of the same names: call these
// as ::choose_open_file and so on from inside those classes.

// File kinds of the choosers.
constexpr int k_file_kind_scene = 0;  // open and save: "*.obj"
constexpr int k_file_kind_image = 1;  // open: "*.bmp;*.png;*.jpg"
constexpr int k_file_kind_tga = 2;    // save: "*.tga"

// An existing file, with the title; kind 0 or 1 sets the filter, any other
// kind none. Returns out ("" when cancelled).
char* choose_open_file(char* out, int kind, const char* title);
// A file to write: new names allowed, an existing file only after the user
// confirms replacing it. Kind 0 and 2 filter by and add their extension
// (".obj", ".tga") when the typed name lacks it; other kinds take the name
// as typed. Returns out ("" when cancelled).
char* choose_save_file(char* out, int kind);
// A folder, titled "Browse for folder...", none preselected. Returns out.
char* choose_folder(char* out);
// A file chooser is open (background work waits meanwhile). Any thread.
bool file_dialog_open();
// A message box with an OK button: waits until it is closed. The text also
// goes to standard error ("caption: text"), so it is seen without a desktop.
void show_message(const char* text, const char* caption);

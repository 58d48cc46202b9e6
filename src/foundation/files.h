#pragma once
// Paths, small file operations, sorted folder listings, folder clean-ups,
// ZIP archives of listed files and opening files with the desktop.
// Paths are text256 texts; "/" is the separator written, and both '\' and
// '/' are accepted wherever a separator is searched. A folder text ends with
// its separator.
#include "foundation/name_list.h"
#include "foundation/text.h"

// Asks the desktop to open an existing file or folder, or an http(s) address,
// with its associated program (xdg-open, started without a shell; the child
// is reaped in the background). Nothing for the empty text; refuses texts
// that begin with '-' and files that do not exist. True when the opener started.
bool shell_open(const char* text);

#pragma once
// The model upload's account token (the first of the application state's
// upload texts) is kept apart from the settings file, in
// "<base folder>user/upload_token.txt", readable and writable by the user
// alone. It is never logged.

// The file's path into a 256-character buffer.
void upload_token_path(char* out);
// Writes the token through a temporary file beside the target that is
// created with mode 0600 before the token is written, then renamed over
// it. False (the old file untouched) on any failure.
bool save_upload_token();
// Reads the token's first line (at most 255 characters) into the upload
// texts; a missing or unreadable file leaves the token as it is (false).
bool load_upload_token();

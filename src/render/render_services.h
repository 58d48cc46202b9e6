#pragma once
// The renderer's implementations of the services the lower layers call.

// Fills every lower-layer service this subsystem serves: of the foundation
// the line settings (from the graphics context), the view services (view
// scale, JPG quality) and the progress gate's drawing on the calling thread.
// Start-up calls it on the main thread once the window exists, as does the
// windowed test fixture. Calling it again installs the same implementations.
void install_render_services();

#pragma once
// The renderer's implementations of the services the lower layers call.

// Fills every lower-layer service this subsystem serves: of the foundation
// the line settings (from the graphics context), the view services (view
// scale, JPG quality) and the progress gate's drawing on the calling thread;
// of the mesh kernel the GL table reading cTexture; of the modifiers the
// help texture and the handles' camera; of the scene the layer previews,
// the render-mesh rebuild, the workplane and camera resets and the lights;
// of the brushes the workplane, render mode, matcap and preview renderer.
// Start-up calls it on the main thread once the window exists, as does the
// windowed test fixture. Calling it again installs the same implementations.
void install_render_services();

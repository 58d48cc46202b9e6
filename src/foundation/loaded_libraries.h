#pragma once
// The GL driver loads its back end (GLX vendor library, DRI driver, LLVM)
// with dlopen and unloads it at exit, after which the leak checker can no
// longer name the library that kept memory. Pinning every loaded library
// keeps their names, so the driver's own allocations can be suppressed by
// library while leaks in our code still fail. Test builds call it once the
// GL context exists (the gl test fixtures, the program under the end-to-end
// test); it costs one walk over the loaded objects.
void pin_loaded_libraries();

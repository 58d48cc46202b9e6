#pragma once
// The overlay tests' names for the one recording GL table
// (support/recording_gl.h): a run is a recorded immediate-mode block, a
// vertex carries the colour and texture coordinate in force at it.
#include "support/recording_gl.h"

using cPrimitive_recorder = cRecording_gl;
using cPrimitive_run = cRecorded_block;
using cPrimitive_vertex = cRecorded_vertex;

#pragma once
#include "platform/far_pointer.h"

// Puts every global of the program back to its value at load and reserves
// its static buffers, as loading the program afresh does.
void loadProgram();

// The main run's directory sector buffer.
platform::FarPtr directorySectorBuffer();

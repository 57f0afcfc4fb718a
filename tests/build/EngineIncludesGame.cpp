// Must not compile: the engine cannot see game code. Built only by the layer test.
#include "ground/Drill.h"

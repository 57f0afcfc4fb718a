// Must not compile: the records sit below the framework. Built only by the layer test.
#include "framework/Bootstrap.h"

// The show on SDL2: the process entry of a native program.

#include "shell/entry.h"

int main() { ProcessEntry(); }

// The show in a web page: the page calls main once the first click or key has come.

#include "shell/entry.h"

int main() { ProcessEntry(); }

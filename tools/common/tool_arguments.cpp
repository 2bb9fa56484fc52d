#include "tools/common/tool_arguments.h"

#include <iostream>

int ArgumentError(const std::string& tool, const std::string& message) {
    std::cerr << tool << ": " << message << "\nTry '" << tool << " --help'.\n";
    return 1;
}

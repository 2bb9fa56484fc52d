#pragma once
// The process entry: the show with its module handle, then the end of the process with the
// show's quit code.

[[noreturn]] void ProcessEntry();

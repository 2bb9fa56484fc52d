#include "shell/app_main.h"

NativeWindow* mainWindow;
uint32_t appActive;

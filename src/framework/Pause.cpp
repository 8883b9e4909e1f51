#include "framework/Pause.h"

PauseFn g_pfnPause = &Sleep;

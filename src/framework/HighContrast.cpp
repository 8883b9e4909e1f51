/*
 * Asks the system anew on each call through a replaceable pointer; a failed query counts as off.
 */
#include "framework/HighContrast.h"

namespace {

bool SystemHighContrastOn()
{
    HIGHCONTRASTW state = {};
    state.cbSize = sizeof state;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof state, &state, 0) &&
           (state.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace

HighContrastFn g_pfnHighContrastOn = &SystemHighContrastOn;

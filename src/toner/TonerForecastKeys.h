#pragma once

#include "toner/TonerEstimate.h"

// The forecast in the printer's section of the status file: "TonerPagesLeft" and
// "TonerDaysLeft", each a number or -1 while not known. Written by the status decoder
// through the worker's write memory (nothing is written while they stay the same); read by
// the status dialog and the printer metrics.

void WriteTonerForecast(const wchar_t* section, const TonerForecast& forecast);

// Both unknown when the section has no forecast (an older monitor, a printer never
// answered). False when the status file's lock could not be had in time.
bool ReadTonerForecast(const wchar_t* section, TonerForecast& forecast);

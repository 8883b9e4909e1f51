#pragma once

// Kept free of platform headers: the metrics text is composed from it as well.

// The kind of state a printer is in: the picture the status dialog shows, the status series
// of the printer metrics.
enum class PrinterState { Ready, Warning, Error, Offline };

// The kind of state of a status class and value code: device conditions are errors, a
// paused queue and low toner warnings, every other state without error ready. A printer that
// cannot be asked, or a class the system never sets, counts as offline.
PrinterState PrinterStateOf(unsigned char status, unsigned char valueCode);

// Whether a printer needs attention: no answer while jobs wait, a device condition, a paused
// queue, or low toner that the printer's toner-low level (tonerLowLevel, read only for that
// state) confirms.
bool NeedsAttention(unsigned char status, unsigned char valueCode, bool unansweredWithJobs,
                    int (*tonerLowLevel)(const void* context), const void* context);

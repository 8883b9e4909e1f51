#pragma once

#include "query/PrinterStatusRecord.h"

// The printer a status dialog is for. The monitor starts the program with the queue name as
// its whole parameter text, unquoted and with any blanks in it, so the name is everything
// after the program's own name and the one blank that separates them: nothing is split,
// unquoted or trimmed. Cut to PRINTER_NAME_CAPACITY less one unit. False when the parameter
// text is empty.
bool PrinterNameFromCommandLine(const wchar_t* commandLine,
                                wchar_t (&name)[PRINTER_NAME_CAPACITY]);

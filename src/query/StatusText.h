#pragma once

#include "query/PrinterStatusRecord.h"

// Fills szStatusText from byStatus and byValueCode with the texts of the language module.
void ComposeStatusText(PrinterStatusRecord& record);

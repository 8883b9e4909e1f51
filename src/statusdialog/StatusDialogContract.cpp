/*
 * Composes the title of one printer's status window: the printer name is copied in first, then the
 * language module's suffix is appended to it.
 */
#include "statusdialog/StatusDialogContract.h"

#include "app/LanguageModule.h"
#include "app/resource_ids.h"
#include "framework/BoundedCopy.h"

void ComposeStatusDialogTitle(const wchar_t* printerName,
                              wchar_t (&title)[STATUS_DIALOG_TITLE_CAPACITY])
{
    wchar_t suffix[STATUS_DIALOG_TITLE_CAPACITY];
    LoadModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX, suffix, STATUS_DIALOG_TITLE_CAPACITY);
    BoundedCopy(title, printerName);
    BoundedAppend(title, suffix);
}

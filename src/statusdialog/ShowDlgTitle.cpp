/*
 * Builds a window title by loading the suffix from the language module, copying in the printer
 * name and appending the suffix behind it.
 */
#include "statusdialog/ShowDlgTitle.h"

#include "app/LanguageModule.h"
#include "app/resource_ids.h"
#include "framework/BoundedCopy.h"

void ComposeShowDlgTitle(const wchar_t* printerName,
                         wchar_t (&title)[SHOW_DLG_TITLE_CAPACITY])
{
    wchar_t suffix[SHOW_DLG_TITLE_CAPACITY];
    LoadModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX, suffix, SHOW_DLG_TITLE_CAPACITY);
    BoundedCopy(title, printerName);
    BoundedAppend(title, suffix);
}

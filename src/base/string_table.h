/* The program's string table, the one place its texts are written down.
   Included by the resource script (through windres' preprocessor) and by the
   native string loader, so it holds macros only. The file is UTF-8. */
#ifndef VANTREL_STRING_TABLE_H
#define VANTREL_STRING_TABLE_H

#define IDS_ABOUTBOX 101
#define IDS_FILES_NOT_SET 102
#define IDS_DIRECTORY_NOT_SET 103
#define IDS_FILES_SET 104

/* VANTREL_STRING(id, text) is defined by the includer before expanding. */
#define VANTREL_STRINGS                                  \
    VANTREL_STRING(IDS_ABOUTBOX, "&О Vantrel...")        \
    VANTREL_STRING(IDS_FILES_NOT_SET, "Не установлены")  \
    VANTREL_STRING(IDS_DIRECTORY_NOT_SET, "Не установлен") \
    VANTREL_STRING(IDS_FILES_SET, "Установлены")

#endif

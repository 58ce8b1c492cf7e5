/*
 * Appends each log line to the list box that SetList gave it.
 */
#include "ui/list_box_log_target.h"

void ListBoxLogTarget::AddLine(const Str& text) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// What vantrel-pack was asked to do: the mode and its options, as the
// command line gives them.
#pragma once

#include <string>

struct PackToolOptions {
    enum class Action { kConvert, kUpdate, kWatch, kList, kExtract, kContactSheet, kCompare, kHelp, kVersion };
    Action action = Action::kConvert;
    bool hiRes = false;
    bool quiet = false;
    bool strict = false;          // no pack when an image is left out or a warning is given
    bool classicHeaders = false;  // only the 12- and 40-byte headers, as the Windows program
    int jobs = 0;                 // compressing threads (-j); 0: one per usable processor
    bool force = false;           // --extract may replace existing files
    bool png = false;             // --extract writes PNG files instead of BMP files
    std::wstring output;          // the pack to write (-o)
    std::wstring operand;         // the directory to convert, or the pack to list or extract
    std::wstring directory;       // where --extract writes
    std::wstring sheet;           // the PNG picture --contact-sheet writes
    std::wstring other;           // the pack or folder --compare compares the pack with
    std::wstring picture;         // the PNG picture of the differences --compare draws, if any
};

/*
 * Keeps the options and the modes of the command line in two constant tables, and looks up and
 * words refusals from them. An option row either has a recorder, which stores its value in
 * PackToolOptions, or a null recorder and the mode it chooses. The functions at the end turn a
 * mode back into the option that chooses it, so that a refusal can name it; the conversion has no
 * such option and gets its own wording each time.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <limits>

#include "os/text.h"

namespace {

// The field is a template argument, so each instantiation is a plain function with the signature
// that a row's `record` points to.
template <bool PackToolOptions::*flag>
bool Set(const std::wstring&, PackToolOptions& options, std::wstring&) {
    options.*flag = true;
    return true;
}

template <std::wstring PackToolOptions::*text>
bool Keep(const std::wstring& value, PackToolOptions& options, std::wstring&) {
    options.*text = value;
    return true;
}

// A positive whole number of threads, digits only.
bool KeepJobs(const std::wstring& value, PackToolOptions& options, std::wstring& error) {
    constexpr long long kMost = std::numeric_limits<int>::max();
    long long number = 0;
    bool valid = !value.empty();
    for (const wchar_t digit : value) {
        valid = valid && digit >= L'0' && digit <= L'9';
        if (!valid)
            break;
        // Held at one past the largest int after each digit, so that no run of digits can
        // overflow: 99999999999 stops at 2147483648, which the range test below refuses.
        number = std::min(number * 10 + (digit - L'0'), kMost + 1);
    }
    // An empty value or a sign fails as not valid, and 0 fails the range; leading zeros pass, so
    // "007" gives 7.
    if (!valid || number < 1 || number > kMost) {
        error = L"--jobs needs a positive whole number, not " + value;
        return false;
    }
    options.jobs = static_cast<int>(number);
    return true;
}

constexpr bool kValue = true;
constexpr bool kNoValue = false;
// An update is a conversion that takes unchanged blocks from the pack it
// replaces, and a watch runs updates: every option of the conversion goes
// with both.
constexpr Modes kConversion = ModeOf(Action::kConvert) | ModeOf(Action::kUpdate) | ModeOf(Action::kWatch);
constexpr Modes kExtraction = ModeOf(Action::kExtract);
constexpr Modes kComparison = ModeOf(Action::kCompare);
// A folder compared with a pack is read as a conversion reads it.
constexpr Modes kFolderReading = kConversion | kComparison;
// Every bit is set, so a mode added later is covered as well.
constexpr Modes kEveryMode = ~Modes{0};

using O = PackToolOptions;

// The {} that ends a row with a recorder is only the zero Action, not a choice of mode: look at
// `record` before reading `chooses`. A row that chooses a mode goes with that mode alone, except
// --help and --version, which go with all.
const std::vector<ToolOption> kOptions = {
    {"output", 'o', kValue, kConversion, Keep<&O::output>, {}},
    {"jobs", 'j', kValue, kFolderReading, KeepJobs, {}},
    {"quiet", 'q', kNoValue, kEveryMode, Set<&O::quiet>, {}},
    {"help", 'h', kNoValue, kEveryMode, nullptr, Action::kHelp},
    {"hi-res", 0, kNoValue, kFolderReading, Set<&O::hiRes>, {}},
    {"classic-headers", 0, kNoValue, kFolderReading, Set<&O::classicHeaders>, {}},
    {"strict", 0, kNoValue, kConversion, Set<&O::strict>, {}},
    {"update", 0, kNoValue, ModeOf(Action::kUpdate), nullptr, Action::kUpdate},
    {"watch", 0, kNoValue, ModeOf(Action::kWatch), nullptr, Action::kWatch},
    {"list", 0, kNoValue, ModeOf(Action::kList), nullptr, Action::kList},
    {"extract", 0, kNoValue, kExtraction, nullptr, Action::kExtract},
    {"contact-sheet", 0, kNoValue, ModeOf(Action::kContactSheet), nullptr, Action::kContactSheet},
    {"compare", 0, kNoValue, kComparison, nullptr, Action::kCompare},
    {"force", 0, kNoValue, kExtraction, Set<&O::force>, {}},
    {"png", 0, kNoValue, kExtraction, Set<&O::png>, {}},
    {"version", 0, kNoValue, kEveryMode, nullptr, Action::kVersion},
};

// The two bare flags are needsOutput and then runsNothing. The modes that need an output are the
// ones in kConversion, which are also the ones --output goes with, so the two tables have to
// change together. Only the comparison names a third field, which is what lets its picture be left
// out.
const std::vector<ToolMode> kModes = {
    {Action::kHelp, {}, nullptr, nullptr, false, true},
    {Action::kVersion, {}, nullptr, nullptr, false, true},
    {Action::kList, {L"pack"}, L"--list needs exactly one pack", nullptr, false, false},
    {Action::kExtract, {L"pack", L"directory"}, L"--extract needs a pack and a directory", &O::directory,
     false, false},
    {Action::kContactSheet, {L"pack", L"picture"}, L"--contact-sheet needs a pack and a picture to write",
     &O::sheet, false, false},
    {Action::kUpdate, {L"directory"}, L"--update needs exactly one directory", nullptr, true, false},
    {Action::kCompare, {L"pack", L"pack or folder", L"picture"},
     L"--compare needs a pack and a pack or folder to compare it with, and at most a picture to draw",
     &O::other, false, false, &O::picture},
    {Action::kWatch, {L"directory"}, L"--watch needs exactly one directory", nullptr, true, false},
    {Action::kConvert, {L"directory"}, L"exactly one directory is needed", nullptr, true, false},
};

std::wstring LongName(const ToolOption& option) {
    return L"--" + os::FromUtf8(option.name);
}

}  // namespace

const std::vector<ToolOption>& ToolOptions() {
    return kOptions;
}

const std::vector<ToolMode>& ToolModes() {
    return kModes;
}

// The test for a null recorder is needed: rows such as --output hold the zero Action too, and
// would otherwise be found for whichever action has that value. The pointer leads into the
// constant table, so it stays valid.
const ToolOption* OptionChoosing(Action action) {
    const auto found = std::find_if(kOptions.begin(), kOptions.end(), [action](const ToolOption& option) {
        return option.record == nullptr && option.chooses == action;
    });
    return found == kOptions.end() ? nullptr : &*found;
}

// For the conversion, the modes are gathered from the option's bits in the order of kModes: -j
// would give "--update or --compare or --watch". The caller must have found that the option does
// not go with `mode`, since nothing here checks it.
std::wstring RefusalWith(const ToolOption& given, const std::wstring& givenName, Action mode) {
    if (const ToolOption* chooser = OptionChoosing(mode))
        return LongName(*chooser) + L" takes no " + givenName;
    std::wstring modes;
    for (const ToolMode& other : kModes) {
        const ToolOption* chooser = OptionChoosing(other.action);
        // The conversion has no option to name, and modes that run nothing accept every option, so
        // neither would help in the list.
        if (chooser != nullptr && !other.runsNothing && (given.goesWith & ModeOf(other.action)) != 0)
            modes += (modes.empty() ? L"" : L" or ") + LongName(*chooser);
    }
    return givenName + L" goes only with " + modes;
}

// `index` must be below the number of the mode's operands. For the conversion the middle part
// drops out: "the directory name given is empty".
std::wstring EmptyOperandRefusal(const ToolMode& mode, std::size_t index) {
    const ToolOption* chooser = OptionChoosing(mode.action);
    return L"the " + mode.operands[index] + L" name given" + (chooser ? L" to " + LongName(*chooser) : L"") +
           L" is empty";
}

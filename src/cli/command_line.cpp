#include "cli/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <limits>
#include <string>

#include "base/edit_distance.h"
#include "os/directories.h"
#include "os/text.h"
#include "os/types.h"

const char* const kToolUsage =
    "Usage: vantrel-pack [--hi-res] [--quiet] [--jobs N] [--classic-headers]\n"
    "                    [--strict] -o PACK DIR\n"
    "       vantrel-pack --list PACK\n"
    "       vantrel-pack --extract [--png] [--force] [--quiet] PACK DIR\n"
    "       vantrel-pack --contact-sheet [--quiet] PACK SHEET.png\n"
    "       vantrel-pack --help | --version\n"
    "\n"
    "Converts every *.bmp and *.png file of DIR (letter case ignored, all in the\n"
    "one order NTFS lists them) into the resource pack PACK; \".res\" is appended\n"
    "unless PACK ends in it. The file 12.bmp, or 12.png, becomes element 12; the\n"
    "ending decides how a file is read. Bitmaps may carry the 12-, 40-, 108- or\n"
    "124-byte header. A PNG image becomes the uncompressed bitmap that holds its\n"
    "pixels as stored: a palette or greyscale one a palette image of 1, 4 or 8\n"
    "bits, a colour one 24 bits; 16-bit samples are rounded to 8, transparency\n"
    "is dropped, gamma and colour profiles are not applied (see the manual).\n"
    "\n"
    "  -o, --output PACK  the pack to write\n"
    "      --hi-res       build for the high resolution (VGA); default qVGA\n"
    "  -q, --quiet        do not print the progress lines (images left out and\n"
    "                     warnings are still told)\n"
    "  -j, --jobs N       compress on N threads; default: one per usable processor\n"
    "      --classic-headers\n"
    "                     take only *.bmp files with the 12- and 40-byte headers,\n"
    "                     exactly as the Windows program does\n"
    "      --strict       write no pack when an image is left out or a warning\n"
    "                     is given, and exit with 1\n"
    "      --list PACK    print the header and the entries of PACK and check it\n"
    "      --extract PACK DIR\n"
    "                     write one BMP file per entry of PACK into DIR (created\n"
    "                     if missing): 12.bmp, and 12.1.bmp for a repeated 12\n"
    "      --png          let --extract write PNG files (12.png, 12.1.png): palette\n"
    "                     images as palette PNGs, all others as 24-bit colour\n"
    "      --force        let --extract replace files that exist\n"
    "      --contact-sheet PACK SHEET.png\n"
    "                     draw every entry of PACK at its own size, its identifier\n"
    "                     under it, into one PNG picture\n"
    "  -h, --help         print this text\n"
    "      --version      print the program's version\n"
    "\n"
    "Progress lines go to standard error, and so do, one line each, the reason\n"
    "an image was left out and the warnings: a name without a leading number\n"
    "(element 0), an element given by several files, a 108- or 124-byte header\n"
    "(which vantrel.exe leaves out), an alpha mask, a PNG's transparency (which\n"
    "the pack drops) and its 16-bit samples (rounded to 8). Exit status:\n"
    "0 success, 1 the pack was not written (or --list found a problem, or\n"
    "--extract did not write every file, or --contact-sheet drew an entry only\n"
    "in part), 2 usage error.\n";

const char* const kToolVersion = "vantrel-pack " VANTREL_VERSION "\n";

namespace {

// What the scan returns for an operand, and for the long options without a
// short form.
enum : int {
    kOperand = 1,
    kHiRes = 256,
    kClassicHeaders,
    kStrict,
    kList,
    kExtract,
    kContactSheet,
    kForce,
    kPng,
    kVersion,
    kBadValue,  // an empty value
};

const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"hi-res", no_argument, nullptr, kHiRes},
    {"classic-headers", no_argument, nullptr, kClassicHeaders},
    {"strict", no_argument, nullptr, kStrict},
    {"list", no_argument, nullptr, kList},
    {"extract", no_argument, nullptr, kExtract},
    {"contact-sheet", no_argument, nullptr, kContactSheet},
    {"force", no_argument, nullptr, kForce},
    {"png", no_argument, nullptr, kPng},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// "-": operands come back in their place, whatever POSIXLY_CORRECT says;
// ":": a missing value is told apart from an unknown option.
const char kShortOptions[] = "-:o:j:qh";

// The arguments through getopt_long, which takes them as UTF-8 (names that
// are not UTF-8 come back unchanged), with the reason for a refusal.
class OptionScan {
public:
    explicit OptionScan(const std::vector<std::wstring>& arguments) {
        texts.push_back("vantrel-pack");
        for (const std::wstring& argument : arguments)
            texts.push_back(os::ToUtf8(argument.c_str()));
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        optind = 0;  // a fresh scan, also for the next call in the same process
        opterr = 0;
    }

    // The next option's value (as the table gives it), kOperand, -1 at the
    // end, or anything else for a refusal (Error() then says why).
    int Next() {
        int index = -1;
        const int found = getopt_long(static_cast<int>(pointers.size() - 1), pointers.data(),
                                      kShortOptions, kLongOptions, &index);
        if (found == '?' || found == ':') {
            error = Refusal();
            return '?';
        }
        if (found != -1 && found != kOperand && optarg != nullptr && *optarg == '\0') {
            error = L"option " + Name(found, index) + L" needs a non-empty value";
            return kBadValue;
        }
        value = optarg != nullptr ? os::FromUtf8(optarg) : std::wstring();
        return found;
    }

    const std::wstring& Value() const { return value; }
    const std::wstring& Error() const { return error; }

    // The operands behind "--".
    std::vector<std::wstring> Rest() const {
        std::vector<std::wstring> rest;
        for (std::size_t i = static_cast<std::size_t>(optind); i + 1 < pointers.size(); ++i)
            rest.push_back(os::FromUtf8(pointers[i]));
        return rest;
    }

private:
    // How short option `letter` or long option `index` was named: "-o", or
    // "--output" however shortened.
    static std::wstring Name(int letter, int index) {
        if (index >= 0)
            return L"--" + os::FromUtf8(kLongOptions[index].name);
        return std::wstring(L"-") + static_cast<wchar_t>(letter);
    }

    // The long options that `given` ("--out=x") names or abbreviates.
    static std::vector<int> Matching(const std::string& given) {
        const std::string name = given.substr(2, given.find('=') - 2);
        std::vector<int> matching;
        for (int i = 0; kLongOptions[i].name != nullptr; ++i) {
            if (name == kLongOptions[i].name)
                return {i};
            if (std::string(kLongOptions[i].name).compare(0, name.size(), name) == 0)
                matching.push_back(i);
        }
        return matching;
    }

    // "; did you mean --hi-res?" for "--hires": the long options nearest to
    // `given`, when they are near enough to be what was meant, as git
    // suggests a command; nothing otherwise.
    static std::wstring Suggestion(const std::string& given) {
        const std::string name = given.substr(2, given.find('=') - 2);
        constexpr std::size_t kMostEdits = 2;  // more make another word
        std::size_t nearest = kMostEdits + 1;
        std::wstring names;
        for (int i = 0; kLongOptions[i].name != nullptr; ++i) {
            const std::size_t distance = EditDistance(name, kLongOptions[i].name);
            if (distance > kMostEdits || distance * 2 >= name.size() || distance > nearest)
                continue;
            const std::wstring option = L"--" + os::FromUtf8(kLongOptions[i].name);
            names = distance < nearest ? option : names + L" or " + option;
            nearest = distance;
        }
        return names.empty() ? names : L"; did you mean " + names + L"?";
    }

    // getopt_long was told to keep quiet; say here what it found.
    std::wstring Refusal() const {
        const bool known = optopt != 0 && std::any_of(std::begin(kLongOptions), std::end(kLongOptions),
                                                      [](const struct option& o) { return o.val == optopt; });
        const std::string given = optind > 0 ? pointers[optind - 1] : "";
        const std::wstring letter = L"-" + os::FromUtf8(std::string(1, static_cast<char>(optopt)).c_str());
        if (!known && optopt != 0)
            return L"unknown option " + letter;
        if (given.compare(0, 2, "--") != 0)  // a short option's missing value
            return L"option " + letter + L" needs a value";
        const std::vector<int> matching = Matching(given);
        if (matching.empty())
            return L"unknown option " + os::FromUtf8(given.c_str()) + Suggestion(given);
        if (matching.size() > 1) {
            std::wstring names;
            for (const int index : matching)
                names += (names.empty() ? L"--" : L", --") + os::FromUtf8(kLongOptions[index].name);
            return L"option " + os::FromUtf8(given.c_str()) + L" is ambiguous: " + names;
        }
        // Told by the option, not by what getopt_long returned: the C
        // libraries differ on a value given to an option that takes none.
        const std::wstring name = Name(0, matching.front());
        return kLongOptions[matching.front()].has_arg == no_argument ? L"option " + name + L" takes no value"
                                                                     : L"option " + name + L" needs a value";
    }

    std::vector<std::string> texts;
    std::vector<char*> pointers;
    std::wstring value;
    std::wstring error;
};

// A positive whole number of threads, digits only.
bool ParseJobs(const std::wstring& value, int& jobs, std::wstring& error) {
    constexpr long long kMost = std::numeric_limits<int>::max();
    long long number = 0;
    bool valid = !value.empty();
    for (const wchar_t digit : value) {
        valid = valid && digit >= L'0' && digit <= L'9';
        if (!valid)
            break;
        number = std::min(number * 10 + (digit - L'0'), kMost + 1);
    }
    if (!valid || number < 1 || number > kMost) {
        error = L"--jobs needs a positive whole number, not " + value;
        return false;
    }
    jobs = static_cast<int>(number);
    return true;
}

// The options that only a conversion uses.
bool HasConversionOptions(const PackToolOptions& options) {
    return !options.output.empty() || options.hiRes || options.classicHeaders || options.jobs != 0 ||
           options.strict;
}

bool IsSeparator(wchar_t character) {
    return character == os::kPathSeparator || character == L'/';
}

// "-o dir/" or "-o ." would write "dir/.res" or "..res": what was meant is a
// directory, not a pack.
bool CheckOutput(const std::wstring& output, std::wstring& error) {
    if (!IsSeparator(output.back()) && !os::IsDirectory(output.c_str()))
        return true;
    std::wstring directory = output;
    while (directory.size() > 1 && IsSeparator(directory.back()))
        directory.pop_back();
    if (!IsSeparator(directory.back()))
        directory += os::kPathSeparator;
    error = L"-o " + output + L" names a directory; give the pack's file name, as in -o " + directory +
            L"skin.res";
    return false;
}

using Action = PackToolOptions::Action;

// What the actions asked for choose: --help wins over --version and either
// over the rest, which is at most one of --list, --extract and
// --contact-sheet, or else the conversion.
bool ChooseAction(const std::vector<Action>& asked, Action& chosen, std::wstring& error) {
    const auto was = [&asked](Action action) {
        return std::find(asked.begin(), asked.end(), action) != asked.end();
    };
    if (was(Action::kHelp) || was(Action::kVersion)) {
        chosen = was(Action::kHelp) ? Action::kHelp : Action::kVersion;
        return true;
    }
    if (was(Action::kList) && was(Action::kExtract)) {
        error = L"--list and --extract exclude each other";
        return false;
    }
    if (was(Action::kContactSheet) && (was(Action::kList) || was(Action::kExtract))) {
        error = L"--contact-sheet excludes --list and --extract";
        return false;
    }
    chosen = asked.empty() ? Action::kConvert : asked.front();
    return true;
}

// An empty operand would only be refused later, with a reason that hides it.
bool CheckOperandsGiven(Action action, const std::vector<std::wstring>& operands, std::wstring& error) {
    const auto empty = std::find(operands.begin(), operands.end(), std::wstring());
    if (empty == operands.end())
        return true;
    switch (action) {
    case Action::kHelp:
    case Action::kVersion: return true;
    case Action::kList: error = L"the pack name given to --list is empty"; break;
    case Action::kExtract:
        error = empty == operands.begin() ? L"the pack name given to --extract is empty"
                                          : L"the directory name given to --extract is empty";
        break;
    case Action::kContactSheet:
        error = empty == operands.begin() ? L"the pack name given to --contact-sheet is empty"
                                          : L"the picture name given to --contact-sheet is empty";
        break;
    case Action::kConvert: error = L"the directory name given is empty"; break;
    }
    return false;
}

// --force and --png, which go with --extract alone: true, with `error`
// saying so, when one is given.
bool GivesExtractOptions(const PackToolOptions& options, std::wstring& error) {
    if (options.force)
        error = L"--force goes only with --extract";
    else if (options.png)
        error = L"--png goes only with --extract";
    return !error.empty();
}

// The options and the number of operands that the chosen action takes.
bool CheckCombination(const PackToolOptions& options, std::size_t operandCount, std::wstring& error) {
    const bool helpOrVersion = options.action == Action::kHelp || options.action == Action::kVersion;
    if (!helpOrVersion && options.action != Action::kExtract && GivesExtractOptions(options, error))
        return false;
    switch (options.action) {
    case Action::kHelp:
    case Action::kVersion:
        return true;
    case Action::kExtract:
        if (HasConversionOptions(options))
            error = L"--extract takes no -o, --hi-res, --jobs, --classic-headers or --strict";
        else if (operandCount != 2)
            error = L"--extract needs a pack and a directory";
        break;
    case Action::kContactSheet:
        if (HasConversionOptions(options))
            error = L"--contact-sheet takes no -o, --hi-res, --jobs or --classic-headers";
        else if (operandCount != 2)
            error = L"--contact-sheet needs a pack and a picture to write";
        break;
    case Action::kList:
        if (HasConversionOptions(options))
            error = L"--list takes no -o, --hi-res, --jobs, --classic-headers or --strict";
        else if (operandCount != 1)
            error = L"--list needs exactly one pack";
        break;
    case Action::kConvert:
        if (options.output.empty())
            error = L"no output pack given (-o PACK)";
        else if (operandCount != 1)
            error = L"exactly one directory is needed";
        else
            return CheckOutput(options.output, error);
        break;
    }
    return error.empty();
}

}  // namespace

bool ParseToolArguments(const std::vector<std::wstring>& arguments, PackToolOptions& options,
                        std::wstring& error) {
    options = PackToolOptions();
    OptionScan scan(arguments);
    std::vector<Action> asked;
    std::vector<std::wstring> operands;
    for (int found; (found = scan.Next()) != -1;) {
        switch (found) {
        case kOperand: operands.push_back(scan.Value()); break;
        case 'o': options.output = scan.Value(); break;
        case 'j':
            if (!ParseJobs(scan.Value(), options.jobs, error))
                return false;
            break;
        case 'q': options.quiet = true; break;
        case 'h': asked.push_back(Action::kHelp); break;
        case kHiRes: options.hiRes = true; break;
        case kClassicHeaders: options.classicHeaders = true; break;
        case kStrict: options.strict = true; break;
        case kList: asked.push_back(Action::kList); break;
        case kExtract: asked.push_back(Action::kExtract); break;
        case kContactSheet: asked.push_back(Action::kContactSheet); break;
        case kForce: options.force = true; break;
        case kPng: options.png = true; break;
        case kVersion: asked.push_back(Action::kVersion); break;
        default: error = scan.Error(); return false;
        }
    }
    for (std::wstring& operand : scan.Rest())
        operands.push_back(std::move(operand));
    if (!ChooseAction(asked, options.action, error))
        return false;
    // --extract and --contact-sheet take the pack first; otherwise the last
    // operand counts, so that --help with stray operands still shows which one
    // would be taken.
    const bool packFirst = options.action == Action::kExtract || options.action == Action::kContactSheet;
    if (!operands.empty())
        options.operand = packFirst ? operands.front() : operands.back();
    if (options.action == Action::kExtract && operands.size() > 1)
        options.directory = operands[1];
    if (options.action == Action::kContactSheet && operands.size() > 1)
        options.sheet = operands[1];
    // Written where the system would read the same name: a drive-relative
    // output is no file name of its own.
    for (std::wstring* output : {&options.output, &options.directory, &options.sheet})
        if (!output->empty())
            *output = os::ResolveDriveRelative(*output);
    return CheckCombination(options, operands.size(), error) &&
           CheckOperandsGiven(options.action, operands, error);
}

/*
 * Turns the argument list into one PackToolOptions, or into an error text for the user. A single
 * pass over the arguments collects options and operands; the mode switches are only noted as
 * flags, because their meaning depends on what else was given. The combination is checked once
 * everything has been read, and only then is the final action set, so the order of options on the
 * command line does not decide the mode.
 */
#include "tools/command_line.h"

#include <algorithm>
#include <limits>

// The option names here are matched by hand in ParseToolArguments, and the rules on combining them
// in CheckCombination, so a change to one needs the others.
const char* const kToolUsage =
    "Usage: vantrel-pack [--hi-res] [--quiet] [--jobs N] [--classic-headers]\n"
    "                    -o PACK DIR\n"
    "       vantrel-pack --list PACK\n"
    "       vantrel-pack --extract [--force] [--quiet] PACK DIR\n"
    "       vantrel-pack --contact-sheet [--quiet] PACK SHEET.png\n"
    "       vantrel-pack --help | --version\n"
    "\n"
    "Converts every *.bmp file of DIR (in the order NTFS lists them) into the\n"
    "resource pack PACK; \".res\" is appended unless PACK ends in it. The file\n"
    "12.bmp becomes element 12. Bitmaps may carry the 12-, 40-, 108- or 124-byte\n"
    "header.\n"
    "\n"
    "  -o, --output PACK  the pack to write\n"
    "      --hi-res       build for the high resolution (VGA); default qVGA\n"
    "  -q, --quiet        do not print the progress lines\n"
    "  -j, --jobs N       compress on N threads; default: one per usable processor\n"
    "      --classic-headers\n"
    "                     take only the 12- and 40-byte headers, exactly as the\n"
    "                     Windows program does\n"
    "      --list PACK    print the header and the entries of PACK and check it\n"
    "      --extract PACK DIR\n"
    "                     write one BMP file per entry of PACK into DIR (created\n"
    "                     if missing): 12.bmp, and 12.1.bmp for a repeated 12\n"
    "      --force        let --extract replace files that exist\n"
    "      --contact-sheet PACK SHEET.png\n"
    "                     draw every entry of PACK at its own size, its identifier\n"
    "                     under it, into one PNG picture\n"
    "  -h, --help         print this text\n"
    "      --version      print the program's version\n"
    "\n"
    "Progress lines go to standard error. Exit status: 0 success, 1 the pack\n"
    "was not written (or --list found a problem, or --extract did not write\n"
    "every file, or --contact-sheet drew an entry only in part), 2 usage error.\n";

// Joined by the compiler from adjacent literals, so VANTREL_VERSION must expand to a narrow string
// literal.
const char* const kToolVersion = "vantrel-pack " VANTREL_VERSION "\n";

namespace {

// Takes the value of an option that needs one: "--output=X", or the next
// argument.
bool TakeValue(const std::vector<std::wstring>& arguments, std::size_t& index,
               const std::wstring& inlineValue, bool hasInlineValue, std::wstring& value,
               std::wstring& error) {
    if (hasInlineValue) {
        value = inlineValue;
    } else if (index + 1 < arguments.size()) {
        // Moves the caller's loop index on, so the value is not parsed again as an argument. It is
        // taken whatever it looks like: "-o --list" names a pack called "--list".
        value = arguments[++index];
    } else {
        error = L"option " + arguments[index] + L" needs a value";
        return false;
    }
    if (value.empty()) {
        error = L"option " + arguments[index] + L" needs a non-empty value";
        return false;
    }
    return true;
}

// A positive whole number of threads, digits only.
bool ParseJobs(const std::wstring& value, int& jobs, std::wstring& error) {
    // Held in a wider type so that kMost + 1 can be represented as the mark for "too large".
    constexpr long long kMost = std::numeric_limits<int>::max();
    long long number = 0;
    bool valid = !value.empty();
    for (const wchar_t digit : value) {
        valid = valid && digit >= L'0' && digit <= L'9';
        if (!valid)
            break;
        // Capping at kMost + 1 keeps a long row of digits from overflowing: 99999999999 stops at
        // 2147483648 and stays there, to be refused below. Leading zeros do no harm, so "007"
        // gives 7.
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
    // A jobs value of 0 stands for "not given", which is unambiguous because ParseJobs refuses 0.
    // The quiet flag is left out, so it is accepted in every mode.
    return !options.output.empty() || options.hiRes || options.classicHeaders || options.jobs != 0;
}

// --contact-sheet takes a pack and the picture to write, and nothing of a
// conversion or an extraction.
bool CheckContactSheet(const PackToolOptions& options, bool listed, bool extracted,
                       std::size_t operandCount, std::wstring& error) {
    if (listed || extracted) {
        error = L"--contact-sheet excludes --list and --extract";
        return false;
    }
    if (HasConversionOptions(options) || options.force) {
        error = L"--contact-sheet takes no -o, --hi-res, --jobs, --classic-headers or --force";
        return false;
    }
    if (operandCount != 2) {
        error = L"--contact-sheet needs a pack and a picture to write";
        return false;
    }
    return true;
}

// Decides whether the collected options fit together, and reports the first conflict found. The
// order matters: the contact sheet is settled first, then the pair of list and extract, so the
// later branches can rely on at most one mode being set. With none set, the call is a conversion,
// which needs an output pack and one directory.
bool CheckCombination(const PackToolOptions& options, bool listed, bool extracted, bool sheeted,
                      std::size_t operandCount, std::wstring& error) {
    // A request for help or the version is valid beside any combination, even without operands.
    // Errors met while reading the arguments, such as an unknown option, have already ended the
    // parse before this point.
    if (options.action == PackToolOptions::Action::kHelp ||
        options.action == PackToolOptions::Action::kVersion)
        return true;
    if (sheeted)
        return CheckContactSheet(options, listed, extracted, operandCount, error);
    if (listed && extracted) {
        error = L"--list and --extract exclude each other";
        return false;
    }
    if (options.force && !extracted) {
        error = L"--force goes only with --extract";
        return false;
    }
    if (extracted) {
        if (HasConversionOptions(options)) {
            error = L"--extract takes no -o, --hi-res, --jobs or --classic-headers";
            return false;
        }
        if (operandCount != 2) {
            error = L"--extract needs a pack and a directory";
            return false;
        }
        return true;
    }
    if (listed && HasConversionOptions(options)) {
        error = L"--list takes no -o, --hi-res, --jobs or --classic-headers";
        return false;
    }
    if (!listed && options.output.empty()) {
        error = L"no output pack given (-o PACK)";
        return false;
    }
    // Listing and converting share this count; only the wording differs.
    if (operandCount != 1) {
        error = listed ? L"--list needs exactly one pack" : L"exactly one directory is needed";
        return false;
    }
    return true;
}

}  // namespace

// Resets options first, so nothing survives from an earlier call. On failure it may be partly
// filled and only error is meaningful.
bool ParseToolArguments(const std::vector<std::wstring>& arguments, PackToolOptions& options,
                        std::wstring& error) {
    options = PackToolOptions();
    bool listed = false;
    bool extracted = false;
    bool sheeted = false;
    bool optionsEnded = false;
    std::vector<std::wstring> operands;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        // A lone "-" and an empty argument count as operands, as does everything after "--", which
        // lets a directory name begin with a dash.
        if (optionsEnded || argument.size() < 2 || argument[0] != L'-') {
            operands.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find(L'=');
        // Only long options can carry a value after "=". "--output=a=b" splits at the first sign
        // and gives "a=b", while "-o=x" stays whole and ends as an unknown option.
        const bool hasInlineValue = argument.compare(0, 2, L"--") == 0 && equals != std::wstring::npos;
        const std::wstring name = hasInlineValue ? argument.substr(0, equals) : argument;
        const std::wstring inlineValue = hasInlineValue ? argument.substr(equals + 1) : L"";
        if (name == L"--") {
            optionsEnded = true;
        } else if (name == L"-o" || name == L"--output") {
            if (!TakeValue(arguments, i, inlineValue, hasInlineValue, options.output, error))
                return false;
        } else if (name == L"-j" || name == L"--jobs") {
            std::wstring value;
            if (!TakeValue(arguments, i, inlineValue, hasInlineValue, value, error) ||
                !ParseJobs(value, options.jobs, error))
                return false;
        } else if (hasInlineValue) {
            error = L"option " + name + L" takes no value";
            return false;
        } else if (name == L"--hi-res") {
            options.hiRes = true;
        } else if (name == L"-q" || name == L"--quiet") {
            options.quiet = true;
        } else if (name == L"--classic-headers") {
            options.classicHeaders = true;
        } else if (name == L"--list") {
            listed = true;
        } else if (name == L"--extract") {
            extracted = true;
        } else if (name == L"--contact-sheet") {
            sheeted = true;
        } else if (name == L"--force") {
            options.force = true;
        } else if (name == L"-h" || name == L"--help") {
            options.action = PackToolOptions::Action::kHelp;
        } else if (name == L"--version") {
            // Help wins over the version in either order: a later --help overwrites kVersion, and
            // a later --version leaves kHelp alone.
            if (options.action != PackToolOptions::Action::kHelp)
                options.action = PackToolOptions::Action::kVersion;
        } else {
            error = L"unknown option " + argument;
            return false;
        }
    }
    const bool twoOperands = extracted || sheeted;
    // For a conversion or a listing, front and back differ only with several operands, which
    // CheckCombination refuses by their count.
    if (!operands.empty())
        options.operand = twoOperands ? operands.front() : operands.back();
    if (extracted && operands.size() > 1)
        options.directory = operands[1];
    if (sheeted && operands.size() > 1)
        options.sheet = operands[1];
    if (!CheckCombination(options, listed, extracted, sheeted, operands.size(), error))
        return false;
    // Only the default kConvert is replaced, so help or version keeps priority over a mode switch
    // given with it. At most one of the three flags can apply here, since the check above has
    // turned away the mixtures.
    if (options.action == PackToolOptions::Action::kConvert && listed)
        options.action = PackToolOptions::Action::kList;
    if (options.action == PackToolOptions::Action::kConvert && extracted)
        options.action = PackToolOptions::Action::kExtract;
    if (options.action == PackToolOptions::Action::kConvert && sheeted)
        options.action = PackToolOptions::Action::kContactSheet;
    return true;
}

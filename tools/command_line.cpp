#include "tools/command_line.h"

#include <algorithm>
#include <limits>

#include "os/os.h"

const char* const kToolUsage =
    "Usage: vantrel-pack [--hi-res] [--quiet] [--jobs N] [--classic-headers]\n"
    "                    -o PACK DIR\n"
    "       vantrel-pack --list PACK\n"
    "       vantrel-pack --extract [--force] [--quiet] PACK DIR\n"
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
    "  -h, --help         print this text\n"
    "      --version      print the program's version\n"
    "\n"
    "Progress lines go to standard error. Exit status: 0 success, 1 the pack\n"
    "was not written (or --list found a problem, or --extract did not write\n"
    "every file), 2 usage error.\n";

const char* const kToolVersion = "vantrel-pack " VANTREL_VERSION "\n";

namespace {

// Takes the value of option `name` that needs one: "--output=X", or the next
// argument.
bool TakeValue(const std::vector<std::wstring>& arguments, std::size_t& index, const std::wstring& name,
               const std::wstring& inlineValue, bool hasInlineValue, std::wstring& value,
               std::wstring& error) {
    if (hasInlineValue) {
        value = inlineValue;
    } else if (index + 1 < arguments.size()) {
        value = arguments[++index];
    } else {
        error = L"option " + name + L" needs a value";
        return false;
    }
    if (value.empty()) {
        error = L"option " + name + L" needs a non-empty value";
        return false;
    }
    return true;
}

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
    return !options.output.empty() || options.hiRes || options.classicHeaders || options.jobs != 0;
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
// over the rest, which is at most one of --list and --extract, or else the
// conversion.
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
    case Action::kConvert: error = L"the directory name given is empty"; break;
    }
    return false;
}

// The options and the number of operands that the chosen action takes.
bool CheckCombination(const PackToolOptions& options, std::size_t operandCount, std::wstring& error) {
    switch (options.action) {
    case Action::kHelp:
    case Action::kVersion:
        return true;
    case Action::kExtract:
        if (HasConversionOptions(options))
            error = L"--extract takes no -o, --hi-res, --jobs or --classic-headers";
        else if (operandCount != 2)
            error = L"--extract needs a pack and a directory";
        break;
    case Action::kList:
        if (options.force)
            error = L"--force goes only with --extract";
        else if (HasConversionOptions(options))
            error = L"--list takes no -o, --hi-res, --jobs or --classic-headers";
        else if (operandCount != 1)
            error = L"--list needs exactly one pack";
        break;
    case Action::kConvert:
        if (options.force)
            error = L"--force goes only with --extract";
        else if (options.output.empty())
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
    std::vector<Action> asked;
    bool optionsEnded = false;
    std::vector<std::wstring> operands;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != L'-') {
            operands.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find(L'=');
        const bool hasInlineValue = argument.compare(0, 2, L"--") == 0 && equals != std::wstring::npos;
        const std::wstring name = hasInlineValue ? argument.substr(0, equals) : argument;
        const std::wstring inlineValue = hasInlineValue ? argument.substr(equals + 1) : L"";
        if (name == L"--") {
            optionsEnded = true;
        } else if (name == L"-o" || name == L"--output") {
            if (!TakeValue(arguments, i, name, inlineValue, hasInlineValue, options.output, error))
                return false;
        } else if (name == L"-j" || name == L"--jobs") {
            std::wstring value;
            if (!TakeValue(arguments, i, name, inlineValue, hasInlineValue, value, error) ||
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
            asked.push_back(Action::kList);
        } else if (name == L"--extract") {
            asked.push_back(Action::kExtract);
        } else if (name == L"--force") {
            options.force = true;
        } else if (name == L"-h" || name == L"--help") {
            asked.push_back(Action::kHelp);
        } else if (name == L"--version") {
            asked.push_back(Action::kVersion);
        } else {
            error = L"unknown option " + argument;
            return false;
        }
    }
    if (!ChooseAction(asked, options.action, error))
        return false;
    // --extract takes the pack first; otherwise the last operand counts, so
    // that --help with stray operands still shows which one would be taken.
    if (!operands.empty())
        options.operand = options.action == Action::kExtract ? operands.front() : operands.back();
    if (options.action == Action::kExtract && operands.size() > 1)
        options.directory = operands[1];
    return CheckCombination(options, operands.size(), error) &&
           CheckOperandsGiven(options.action, operands, error);
}

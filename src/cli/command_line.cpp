#include "cli/command_line.h"

#include <algorithm>
#include <string>

#include "cli/option_scan.h"
#include "cli/option_table.h"
#include "os/paths.h"
#include "os/types.h"

namespace {

// An option as it was given: the option, and how it was named.
struct Given {
    const ToolOption* option;
    std::wstring name;
};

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

// What the modes asked for choose: those that run nothing win, in the
// table's order, over the rest, of which the first given counts (the others
// are refused with it); with none asked, the conversion.
const ToolMode& ChosenMode(const std::vector<Given>& given) {
    const auto asked = [&given](Action action) {
        return std::any_of(given.begin(), given.end(), [action](const Given& option) {
            return option.option->record == nullptr && option.option->chooses == action;
        });
    };
    const std::vector<ToolMode>& modes = ToolModes();
    for (const ToolMode& mode : modes)
        if (mode.runsNothing && asked(mode.action))
            return mode;
    Action chosen = Action::kConvert;
    for (const Given& option : given)
        if (option.option->record == nullptr) {
            chosen = option.option->chooses;
            break;
        }
    return *std::find_if(modes.begin(), modes.end(), [chosen](const ToolMode& mode) { return mode.action == chosen; });
}

// The options and operands that `mode` takes.
bool CheckCombination(const ToolMode& mode, const std::vector<Given>& given,
                      const std::vector<std::wstring>& operands, const PackToolOptions& options,
                      std::wstring& error) {
    if (mode.runsNothing)
        return true;
    for (const Given& option : given)
        if ((option.option->goesWith & ModeOf(mode.action)) == 0) {
            error = RefusalWith(*option.option, option.name, mode.action);
            return false;
        }
    if (mode.needsOutput && options.output.empty()) {
        error = L"no output pack given (-o PACK)";
        return false;
    }
    const bool lastLeftOut = mode.third != nullptr && operands.size() + 1 == mode.operands.size();
    if (operands.size() != mode.operands.size() && !lastLeftOut) {
        error = mode.wrongCount;
        return false;
    }
    if (!options.output.empty() && !CheckOutput(options.output, error))
        return false;
    // An empty operand would only be refused later, with a reason that hides
    // it.
    const auto empty = std::find(operands.begin(), operands.end(), std::wstring());
    if (empty != operands.end()) {
        error = EmptyOperandRefusal(mode, static_cast<std::size_t>(empty - operands.begin()));
        return false;
    }
    return true;
}

}  // namespace

bool ParseToolArguments(const std::vector<std::wstring>& arguments, PackToolOptions& options,
                        std::wstring& error) {
    options = PackToolOptions();
    OptionScan scan(arguments, ToolOptions());
    std::vector<Given> given;
    std::vector<std::wstring> operands;
    for (OptionScan::Found found; (found = scan.Next()) != OptionScan::Found::kEnd;) {
        if (found == OptionScan::Found::kRefused) {
            error = scan.Error();
            return false;
        }
        if (found == OptionScan::Found::kOperand) {
            operands.push_back(scan.Value());
            continue;
        }
        const ToolOption& option = scan.Option();
        if (option.record != nullptr && !option.record(scan.Value(), options, error))
            return false;
        given.push_back({&option, scan.Name()});
    }
    for (std::wstring& operand : scan.Rest())
        operands.push_back(std::move(operand));
    const ToolMode& mode = ChosenMode(given);
    options.action = mode.action;
    // A mode of two operands takes the pack first; otherwise the last operand
    // counts, so that --help with stray operands still shows which one would
    // be taken.
    if (!operands.empty())
        options.operand = mode.second != nullptr ? operands.front() : operands.back();
    if (mode.second != nullptr && operands.size() > 1)
        options.*mode.second = operands[1];
    if (mode.third != nullptr && operands.size() > 2)
        options.*mode.third = operands[2];
    // Written where the system would read the same name: a drive-relative
    // output is no file name of its own.
    for (std::wstring* output : {&options.output, &options.directory, &options.sheet, &options.picture})
        if (!output->empty())
            *output = os::ResolveDriveRelative(*output);
    return CheckCombination(mode, given, operands, options, error);
}

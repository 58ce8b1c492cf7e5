// Every option of vantrel-pack with the modes it goes with, and what each
// mode takes: the one table that says which option goes with which mode, so
// that every refusal of a combination is worded from it. A mode to come is
// one more row in each.
#pragma once

#include <string>
#include <vector>

#include "cli/tool_options.h"

using Action = PackToolOptions::Action;

// A set of modes, one bit per action.
using Modes = unsigned;
constexpr Modes ModeOf(Action action) {
    return 1u << static_cast<unsigned>(action);
}

struct ToolOption {
    const char* name;  // the long name, without "--"
    char letter;       // the short name, or 0 for none
    bool takesValue;
    Modes goesWith;
    // Records the option in `options`; false, with `error` saying why, for a
    // value it cannot take. Null for an option that chooses a mode.
    bool (*record)(const std::wstring& value, PackToolOptions& options, std::wstring& error);
    Action chooses;  // the mode, for an option that chooses one
};

struct ToolMode {
    Action action;
    // What each operand names ("pack", "directory"): as many as it takes.
    std::vector<std::wstring> operands;
    const wchar_t* wrongCount;  // the refusal of another number of operands
    // Where the second operand goes; the first is always `operand`.
    std::wstring PackToolOptions::*second;
    bool needsOutput;  // -o must be given
    // --help and --version print a text and run nothing, so whatever else is
    // given is let be; given with another mode, they win.
    bool runsNothing;
    // Where a third operand goes, for a mode whose last operand may be left
    // out.
    std::wstring PackToolOptions::*third = nullptr;
};

// In the order getopt_long is given them, which is the order an ambiguous
// abbreviation lists them in.
const std::vector<ToolOption>& ToolOptions();

// The modes that run nothing come first, in the order they win in.
const std::vector<ToolMode>& ToolModes();

// The option that chooses `action`; null for the conversion, which is what
// runs when no option chooses another mode.
const ToolOption* OptionChoosing(Action action);

// Why option `given`, named as `givenName` ("-o", "--output"), is refused
// with mode `mode`: "--list takes no -o", or for the conversion, which no
// option names, "--force goes only with --extract".
std::wstring RefusalWith(const ToolOption& given, const std::wstring& givenName, Action mode);

// The refusal of an empty operand `index` of `mode`: "the pack name given to
// --list is empty".
std::wstring EmptyOperandRefusal(const ToolMode& mode, std::size_t index);

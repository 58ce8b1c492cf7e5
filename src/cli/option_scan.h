// The arguments of vantrel-pack through getopt_long, which takes them as
// UTF-8 (names that are not UTF-8 come back unchanged), with the reason for
// what it refuses.
#pragma once

#include <getopt.h>

#include <string>
#include <vector>

#include "cli/option_table.h"

class OptionScan {
public:
    OptionScan(const std::vector<std::wstring>& arguments, const std::vector<ToolOption>& table);

    enum class Found { kOption, kOperand, kEnd, kRefused };
    Found Next();

    // After kOption: the option, how it was named ("-o", or "--output"
    // however shortened) and its value.
    const ToolOption& Option() const { return table[found]; }
    const std::wstring& Name() const { return name; }
    // After kOption or kOperand.
    const std::wstring& Value() const { return value; }
    // After kRefused.
    const std::wstring& Error() const { return error; }

    // The operands behind "--", after kEnd.
    std::vector<std::wstring> Rest() const;

private:
    std::vector<int> Matching(const std::string& given) const;
    std::wstring Suggestion(const std::string& given) const;
    std::wstring Refusal() const;

    const std::vector<ToolOption>& table;
    std::vector<option> longOptions;
    std::string shortOptions;
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    std::size_t found = 0;
    std::wstring name;
    std::wstring value;
    std::wstring error;
};

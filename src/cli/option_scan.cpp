#include "cli/option_scan.h"

#include <algorithm>

#include "base/edit_distance.h"
#include "os/text.h"

namespace {

// What getopt_long returns for an operand, and, plus the option's place in
// the table, for an option without a short form.
constexpr int kOperand = 1;
constexpr int kFirstLongOnly = 256;

std::wstring LongName(const char* name) {
    return L"--" + os::FromUtf8(name);
}

}  // namespace

OptionScan::OptionScan(const std::vector<std::wstring>& arguments, const std::vector<ToolOption>& table)
    : table(table) {
    // "-": operands come back in their place, whatever POSIXLY_CORRECT says;
    // ":": a missing value is told apart from an unknown option.
    shortOptions = "-:";
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ToolOption& row = table[i];
        const int val = row.letter != 0 ? row.letter : kFirstLongOnly + static_cast<int>(i);
        longOptions.push_back({row.name, row.takesValue ? required_argument : no_argument, nullptr, val});
        if (row.letter != 0)
            shortOptions += row.takesValue ? std::string{row.letter, ':'} : std::string{row.letter};
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    texts.push_back("vantrel-pack");
    for (const std::wstring& argument : arguments)
        texts.push_back(os::ToUtf8(argument.c_str()));
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    optind = 0;  // a fresh scan, also for the next call in the same process
    opterr = 0;
}

OptionScan::Found OptionScan::Next() {
    int index = -1;
    const int val = getopt_long(static_cast<int>(pointers.size() - 1), pointers.data(), shortOptions.c_str(),
                                longOptions.data(), &index);
    if (val == -1)
        return Found::kEnd;
    if (val == '?' || val == ':') {
        error = Refusal();
        return Found::kRefused;
    }
    value = optarg != nullptr ? os::FromUtf8(optarg) : std::wstring();
    if (val == kOperand)
        return Found::kOperand;
    if (index >= 0) {
        found = static_cast<std::size_t>(index);
        name = LongName(table[found].name);
    } else {
        found = static_cast<std::size_t>(std::find_if(table.begin(), table.end(),
                                                      [val](const ToolOption& row) { return row.letter == val; }) -
                                         table.begin());
        name = std::wstring(L"-") + static_cast<wchar_t>(val);
    }
    if (optarg != nullptr && *optarg == '\0') {
        error = L"option " + name + L" needs a non-empty value";
        return Found::kRefused;
    }
    return Found::kOption;
}

std::vector<std::wstring> OptionScan::Rest() const {
    std::vector<std::wstring> rest;
    for (std::size_t i = static_cast<std::size_t>(optind); i + 1 < pointers.size(); ++i)
        rest.push_back(os::FromUtf8(pointers[i]));
    return rest;
}

// The long options that `given` ("--out=x") names or abbreviates.
std::vector<int> OptionScan::Matching(const std::string& given) const {
    const std::string name = given.substr(2, given.find('=') - 2);
    std::vector<int> matching;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (name == table[i].name)
            return {static_cast<int>(i)};
        if (std::string(table[i].name).compare(0, name.size(), name) == 0)
            matching.push_back(static_cast<int>(i));
    }
    return matching;
}

// "; did you mean --hi-res?" for "--hires": the long options nearest to
// `given`, when they are near enough to be what was meant, as git suggests a
// command; nothing otherwise.
std::wstring OptionScan::Suggestion(const std::string& given) const {
    const std::string name = given.substr(2, given.find('=') - 2);
    constexpr std::size_t kMostEdits = 2;  // more make another word
    std::size_t nearest = kMostEdits + 1;
    std::wstring names;
    for (const ToolOption& row : table) {
        const std::size_t distance = EditDistance(name, row.name);
        if (distance > kMostEdits || distance * 2 >= name.size() || distance > nearest)
            continue;
        names = distance < nearest ? LongName(row.name) : names + L" or " + LongName(row.name);
        nearest = distance;
    }
    return names.empty() ? names : L"; did you mean " + names + L"?";
}

// getopt_long was told to keep quiet; say here what it found.
std::wstring OptionScan::Refusal() const {
    const bool known = optopt != 0 && std::any_of(table.begin(), table.end(), [](const ToolOption& row) {
                           return row.letter == optopt;
                       });
    const std::string given = optind > 0 ? pointers[optind - 1] : "";
    const std::wstring letter = L"-" + os::FromUtf8(std::string(1, static_cast<char>(optopt)).c_str());
    if (!known && optopt != 0 && optopt < kFirstLongOnly)
        return L"unknown option " + letter;
    if (given.compare(0, 2, "--") != 0)  // a short option's missing value
        return L"option " + letter + L" needs a value";
    const std::vector<int> matching = Matching(given);
    if (matching.empty())
        return L"unknown option " + os::FromUtf8(given.c_str()) + Suggestion(given);
    if (matching.size() > 1) {
        std::wstring names;
        for (const int index : matching)
            names += (names.empty() ? L"" : L", ") + LongName(table[index].name);
        return L"option " + os::FromUtf8(given.c_str()) + L" is ambiguous: " + names;
    }
    // Told by the option, not by what getopt_long returned: the C libraries
    // differ on a value given to an option that takes none.
    const ToolOption& row = table[matching.front()];
    return L"option " + LongName(row.name) + (row.takesValue ? L" needs a value" : L" takes no value");
}

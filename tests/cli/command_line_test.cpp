/*
 * Runs tables of argument lists, without a program name in front, through ParseToolArguments and
 * checks both ways it can end: true with the options filled in, or false with a reason in the
 * error string. The accepted rows are compared field by field with the options they should give;
 * the refused rows are first checked just for being refused with some message, then other tables
 * fix the exact wording. Most parses start from new options and a new error string, so rows do not
 * depend on each other. The last test parses nothing and instead holds the option table against
 * the usage text.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/option_table.h"
#include "cli/usage_text.h"
#include "os/text.h"
#include "os/types.h"
#include "support/temp_directory.h"

namespace {

// Puts a space before every argument, so the line starts with a space and an empty argument shows
// as nothing after its space. The result labels failures and is never parsed again, so arguments
// that hold spaces are not quoted.
std::string Join(const std::vector<std::wstring>& arguments) {
    std::string line;
    for (const std::wstring& argument : arguments)
        line += " " + os::ToUtf8(argument.c_str());
    return line;
}

using Action = PackToolOptions::Action;

// One command line and the options it must give. The members from jobs on have defaults, so a row
// can stop after operand and still demands 0, false and an empty directory. The rows are filled by
// position: a new member belongs at the end, with a default, or the existing rows shift. Strict,
// classic headers and the second side of a comparison are not here; tests further down look at
// them.
struct Accepted {
    std::vector<std::wstring> arguments;
    Action action;
    bool hiRes;
    bool quiet;
    std::wstring output;
    // The pack or folder the action works on. For --help and --version, which accept surplus
    // operands, the rows expect the last one: "--version --force a b" leaves b here. For --extract
    // it is the first operand, the pack.
    std::wstring operand;
    // 0 stands for no count given. It cannot be mistaken for a count from the command line,
    // because "-j 0" is refused.
    int jobs = 0;
    bool force = false;
    // The second operand of --extract. A conversion's source folder is expected in operand
    // instead, and this stays empty.
    std::wstring directory = L"";
};

// Some rows sit on an edge. "--jobs=016" must give 16, so the number is read as decimal and not as
// octal, which would give 14. 2147483647 is the largest count taken; one more is in the refused
// table. A value may start with a dash, as in "-o -x.res", a lone "-" is an operand, and after
// "--" even "--list" is one. Shortened names such as --w, --fo or --up hold only while a single
// option starts so: a new option with the same beginning makes these rows fail.
const Accepted kAccepted[] = {
    {{L"-o", L"skin.res", L"bmp"}, Action::kConvert, false, false, L"skin.res", L"bmp"},
    {{L"bmp", L"--output", L"a/b.res", L"--hi-res"}, Action::kConvert, true, false, L"a/b.res", L"bmp"},
    {{L"--output=x", L"-q", L"dir"}, Action::kConvert, false, true, L"x", L"dir"},
    {{L"--quiet", L"-o", L"-x.res", L"--", L"-dir"}, Action::kConvert, false, true, L"-x.res", L"-dir"},
    {{L"-o", L"скин.res", L"папка"}, Action::kConvert, false, false, L"скин.res", L"папка"},
    {{L"--update", L"-o", L"skin.res", L"bmp"}, Action::kUpdate, false, false, L"skin.res", L"bmp"},
    {{L"bmp", L"--hi-res", L"-qj2", L"--up", L"-o", L"x"}, Action::kUpdate, true, true, L"x", L"bmp", 2},
    {{L"--watch", L"-o", L"skin.res", L"bmp"}, Action::kWatch, false, false, L"skin.res", L"bmp"},
    {{L"bmp", L"--w", L"--hi-res", L"-j3", L"-o", L"x"}, Action::kWatch, true, false, L"x", L"bmp", 3},
    {{L"--list", L"skin.res"}, Action::kList, false, false, L"", L"skin.res"},
    {{L"skin.res", L"--list"}, Action::kList, false, false, L"", L"skin.res"},
    {{L"--help"}, Action::kHelp, false, false, L"", L""},
    {{L"-o", L"x", L"-h", L"extra", L"operands"}, Action::kHelp, false, false, L"x", L"operands"},
    {{L"-j", L"4", L"-o", L"x", L"dir"}, Action::kConvert, false, false, L"x", L"dir", 4},
    {{L"--jobs", L"1", L"-o", L"x", L"dir"}, Action::kConvert, false, false, L"x", L"dir", 1},
    {{L"--jobs=016", L"-o", L"x", L"dir"}, Action::kConvert, false, false, L"x", L"dir", 16},
    {{L"-o", L"x", L"dir", L"-j", L"2147483647"}, Action::kConvert, false, false, L"x", L"dir",
     2147483647},
    {{L"--extract", L"skin.res", L"out"}, Action::kExtract, false, false, L"", L"skin.res", 0, false, L"out"},
    {{L"skin.res", L"--force", L"a/b", L"--extract", L"-q"}, Action::kExtract, false, true, L"",
     L"skin.res", 0, true, L"a/b"},
    {{L"--extract", L"--", L"-p.res", L"-d"}, Action::kExtract, false, false, L"", L"-p.res", 0, false,
     L"-d"},
    {{L"--version"}, Action::kVersion, false, false, L"", L""},
    {{L"--version", L"--help"}, Action::kHelp, false, false, L"", L""},
    {{L"--list", L"--extract", L"-h", L""}, Action::kHelp, false, false, L"", L""},
    // The forms getopt_long takes: values attached, short options bundled,
    // long options shortened as far as they stay unambiguous.
    {{L"-oskin.res", L"bmp"}, Action::kConvert, false, false, L"skin.res", L"bmp"},
    {{L"-qj4", L"-o", L"x", L"dir"}, Action::kConvert, false, true, L"x", L"dir", 4},
    {{L"-qo", L"x", L"dir"}, Action::kConvert, false, true, L"x", L"dir"},
    {{L"--out", L"x", L"--hi", L"--qu", L"dir"}, Action::kConvert, true, true, L"x", L"dir"},
    {{L"--out=a=b", L"--jo=3", L"dir"}, Action::kConvert, false, false, L"a=b", L"dir", 3},
    {{L"--ex", L"p.res", L"--fo", L"d"}, Action::kExtract, false, false, L"", L"p.res", 0, true, L"d"},
    {{L"--li", L"--", L"--list"}, Action::kList, false, false, L"", L"--list"},
    {{L"-o", L"x", L"-", L"--"}, Action::kConvert, false, false, L"x", L"-"},
    {{L"--version", L"--force", L"a", L"b"}, Action::kVersion, false, false, L"", L"b", 0, true},
};

// Compares all nine expected members for each row, the ones the row leaves at their defaults too,
// so an option that sets something it should not is noticed as well.
TEST(ToolArguments, AcceptsTheDocumentedForms) {
    for (const Accepted& expected : kAccepted) {
        // Declared inside the loop so that a flag set by one row cannot carry over into the next.
        PackToolOptions options;
        std::wstring error;
        // A refused row ends the whole test here, since its options would mean nothing; the
        // parser's own reason is printed with the arguments.
        ASSERT_TRUE(ParseToolArguments(expected.arguments, options, error))
            << Join(expected.arguments) << ": " << os::ToUtf8(error.c_str());
        // The checks below name only a member, so the trace adds which command line they belong
        // to.
        SCOPED_TRACE(Join(expected.arguments));
        EXPECT_EQ(options.action, expected.action);
        EXPECT_EQ(options.hiRes, expected.hiRes);
        EXPECT_EQ(options.quiet, expected.quiet);
        EXPECT_EQ(options.output, expected.output);
        EXPECT_EQ(options.operand, expected.operand);
        EXPECT_EQ(options.jobs, expected.jobs);
        EXPECT_EQ(options.force, expected.force);
        EXPECT_EQ(options.directory, expected.directory);
    }
}

// --compare takes the pack first and what it is compared with second, and
// the options that say how a folder is read.
TEST(ToolArguments, TakesTheTwoSidesOfAComparison) {
    PackToolOptions options;
    std::wstring error;
    // One line mixes the forms: an operand before any option, --comp for --compare, and -qj2,
    // which is -q followed by -j with the value 2. The operands keep their order although options
    // stand between them, so skin is the first side and a.res the second.
    ASSERT_TRUE(ParseToolArguments({L"skin", L"--comp", L"-qj2", L"--hi-res", L"--classic-headers", L"a.res"},
                                   options, error))
        << os::ToUtf8(error.c_str());
    EXPECT_EQ(options.action, Action::kCompare);
    EXPECT_EQ(options.operand, L"skin");
    EXPECT_EQ(options.other, L"a.res");
    EXPECT_TRUE(options.quiet && options.hiRes && options.classicHeaders);
    EXPECT_EQ(options.jobs, 2);
    // Two operands leave the picture empty, which is how a comparison without a picture is told
    // from one with it.
    EXPECT_EQ(options.picture, L"");
    // A third operand is the picture of the differences.
    ASSERT_TRUE(ParseToolArguments({L"--compare", L"a.res", L"skin", L"diff.png"}, options, error));
    // The same options object went through both parses, so this also shows that the second side is
    // replaced: it held a.res before.
    EXPECT_EQ(options.other, L"skin");
    EXPECT_EQ(options.picture, L"diff.png");
}

// Command lines that must be refused, beginning with an empty one. The --jobs rows include "+3"
// and " 2", which strtol would take, and 2147483648, one more than a 32-bit int holds. The wording
// of the refusals is not checked with this table.
const std::vector<std::wstring> kRefused[] = {
    {},
    {L"bmp"},                                  // no -o
    {L"-o", L"x.res"},                         // no directory
    {L"-o", L"x.res", L"a", L"b"},             // two directories
    {L"-o"},                                   // -o without value
    {L"-o", L"", L"dir"},                      // empty value
    {L"--output=", L"dir"},
    {L"--hi-res=1", L"-o", L"x", L"dir"},      // flag given a value
    {L"--frobnicate", L"-o", L"x", L"dir"},
    {L"-x", L"-o", L"x", L"dir"},
    {L"--list"},
    {L"--list", L"a.res", L"b.res"},
    {L"--list", L"-o", L"x", L"a.res"},
    {L"--list", L"--hi-res", L"a.res"},
    {L"--list", L"--jobs", L"2", L"a.res"},
    // --jobs takes a positive whole number and nothing else.
    {L"-j", L"0", L"-o", L"x", L"dir"},
    {L"--jobs=-2", L"-o", L"x", L"dir"},
    {L"--jobs", L"+3", L"-o", L"x", L"dir"},
    {L"--jobs", L"2x", L"-o", L"x", L"dir"},
    {L"--jobs", L" 2", L"-o", L"x", L"dir"},
    {L"--jobs", L"2147483648", L"-o", L"x", L"dir"},
    {L"--jobs=", L"-o", L"x", L"dir"},
    {L"-o", L"x", L"dir", L"-j"},
    {L"--extract", L"a.res"},                  // no directory
    {L"--extract", L"a.res", L"d", L"e"},
    {L"--extract", L"-o", L"x", L"a.res", L"d"},
    {L"--extract", L"--hi-res", L"a.res", L"d"},
    {L"--extract", L"-j", L"2", L"a.res", L"d"},
    {L"--extract", L"--list", L"a.res", L"d"},
    {L"--force", L"-o", L"x", L"dir"},         // --force without --extract
    {L"--force=yes", L"--extract", L"a.res", L"d"},
};

// Shared by the two rows that give --compare a wrong number of operands, one and four; two or
// three are accepted.
constexpr wchar_t kCompareCount[] =
    L"--compare needs a pack and a pack or folder to compare it with, and at most a picture to draw";

// Uses EXPECT throughout, so one row wrongly accepted does not hide the rows after it.
TEST(ToolArguments, RefusesWhatItCannotRun) {
    for (const std::vector<std::wstring>& arguments : kRefused) {
        PackToolOptions options;
        std::wstring error;
        EXPECT_FALSE(ParseToolArguments(arguments, options, error)) << Join(arguments);
        // A refusal without a reason would leave the user with nothing to go by, so an empty
        // message fails too.
        EXPECT_FALSE(error.empty());
    }
}

// --strict, however given, is a conversion's; without it the default stays.
TEST(ToolArguments, TakesStrictForAConversion) {
    // The second row shortens --strict to --str and puts it behind the operand; the third has no
    // --strict and expects false, the default of the options.
    const struct {
        std::vector<std::wstring> arguments;
        bool strict;
    } cases[] = {
        {{L"--strict", L"-o", L"x", L"dir"}, true},
        {{L"-o", L"x", L"dir", L"--str"}, true},
        {{L"-qo", L"x", L"dir"}, false},
    };
    for (const auto& c : cases) {
        PackToolOptions options;
        std::wstring error;
        ASSERT_TRUE(ParseToolArguments(c.arguments, options, error)) << Join(c.arguments);
        EXPECT_EQ(options.strict, c.strict) << Join(c.arguments);
        // --strict changes how a conversion is done and does not choose another action.
        EXPECT_EQ(options.action, Action::kConvert);
    }
}

// `text` with the platform's separator for '/': the Windows tool takes the
// arguments with '/' turned into '\\' and names paths so.
std::wstring Native(std::wstring text) {
    // Changes nothing where the separator is already '/'. std::replace deduces one type from both
    // values, so kPathSeparator has to be a wchar_t like the literal beside it.
    std::replace(text.begin(), text.end(), L'/', os::kPathSeparator);
    return text;
}

// The reason a usage error gives names what is wrong.
TEST(ToolArguments, SaysWhatIsWrongWithAnArgument) {
    // Gives one row a directory that exists on disk. Its path ends in no separator, unlike "out/",
    // so the spelling alone does not show that it is a directory. The object is declared before
    // the table and lives until the test ends, through every parse.
    const TempDirectory scratch;
    const std::wstring directory = scratch.Path().wstring();
    // The suggested pack name is built from what was given: "a//" becomes a/skin.res with its
    // separators reduced to one, "/" becomes /skin.res, and the existing directory gets a
    // separator added. An option shortened by the user is named in full, so --out without a value
    // is told as --output, while an unknown one is repeated as typed, value included: --qiuet=1.
    // The rows for --h and --co list every option with that beginning in a fixed order, so a new
    // option that shares it changes the expected text.
    const struct {
        std::vector<std::wstring> arguments;
        std::wstring error;
    } cases[] = {
        {{L"-o", L"", L"dir"}, L"option -o needs a non-empty value"},
        {{L"--output", L"", L"dir"}, L"option --output needs a non-empty value"},
        {{L"--output=", L"dir"}, L"option --output needs a non-empty value"},
        {{L"--jobs=", L"-o", L"x", L"dir"}, L"option --jobs needs a non-empty value"},
        {{L"dir", L"-o"}, L"option -o needs a value"},
        {{L"-o", Native(L"out/"), L"dir"},
         Native(L"-o out/ names a directory; give the pack's file name, as in -o out/skin.res")},
        {{L"-o", Native(L"a//"), L"dir"},
         Native(L"-o a// names a directory; give the pack's file name, as in -o a/skin.res")},
        {{L"-o", L".", L"dir"},
         Native(L"-o . names a directory; give the pack's file name, as in -o ./skin.res")},
        {{L"-o", Native(L"/"), L"dir"},
         Native(L"-o / names a directory; give the pack's file name, as in -o /skin.res")},
        {{L"-o", directory, L"dir"},
         L"-o " + directory + L" names a directory; give the pack's file name, as in -o " + directory +
             os::kPathSeparator + L"skin.res"},
        {{L"-o", L"x", L"-qx", L"dir"}, L"unknown option -x"},
        {{L"--frobnicate", L"-o", L"x", L"dir"}, L"unknown option --frobnicate"},
        // A near miss is answered with what was meant; a word far from every
        // option, or too short to tell, with nothing.
        {{L"--hires", L"-o", L"x", L"dir"}, L"unknown option --hires; did you mean --hi-res?"},
        {{L"--lsit", L"a.res"}, L"unknown option --lsit; did you mean --list?"},
        {{L"--qiuet=1", L"-o", L"x", L"dir"}, L"unknown option --qiuet=1; did you mean --quiet?"},
        {{L"--clasic-headers", L"-o", L"x", L"dir"},
         L"unknown option --clasic-headers; did you mean --classic-headers?"},
        {{L"--extact", L"a.res", L"d"}, L"unknown option --extact; did you mean --extract?"},
        {{L"--x", L"-o", L"x", L"dir"}, L"unknown option --x"},
        {{L"--sheet", L"a.res", L"s.png"}, L"unknown option --sheet"},
        {{L"--h", L"-o", L"x", L"dir"}, L"option --h is ambiguous: --help, --hi-res"},
        {{L"--co", L"a.res", L"b.res"}, L"option --co is ambiguous: --contact-sheet, --compare"},
        {{L"--hi-res=1", L"-o", L"x", L"dir"}, L"option --hi-res takes no value"},
        {{L"--fo=yes", L"--extract", L"a.res", L"d"}, L"option --force takes no value"},
        {{L"dir", L"--out"}, L"option --output needs a value"},
        {{L"dir", L"-qo"}, L"option -o needs a value"},
        {{L"-o", L"x", L"dir", L"-j0"}, L"--jobs needs a positive whole number, not 0"},
        {{L"--extract", L"a.res", L""}, L"the directory name given to --extract is empty"},
        {{L"--extract", L"", L"out"}, L"the pack name given to --extract is empty"},
        {{L"--list", L""}, L"the pack name given to --list is empty"},
        {{L"-o", L"x.res", L""}, L"the directory name given is empty"},
        {{L"-o", L"x.res"}, L"exactly one directory is needed"},
        {{L"dir"}, L"no output pack given (-o PACK)"},
        {{L"--list"}, L"--list needs exactly one pack"},
        {{L"--update", L"-o", L"x.res"}, L"--update needs exactly one directory"},
        {{L"--update", L"dir"}, L"no output pack given (-o PACK)"},
        {{L"--watch", L"-o", L"x.res", L"a", L"b"}, L"--watch needs exactly one directory"},
        {{L"--watch", L"dir"}, L"no output pack given (-o PACK)"},
        {{L"--extract", L"a.res"}, L"--extract needs a pack and a directory"},
        {{L"--contact-sheet", L"a.res"}, L"--contact-sheet needs a pack and a picture to write"},
        {{L"--contact-sheet", L"", L"s.png"}, L"the pack name given to --contact-sheet is empty"},
        {{L"--contact-sheet", L"a.res", L""}, L"the picture name given to --contact-sheet is empty"},
        {{L"--compare", L"a.res"}, kCompareCount},
        {{L"--compare", L"a.res", L"b.res", L"c.png", L"d.png"}, kCompareCount},
        {{L"--compare", L"a.res", L""}, L"the pack or folder name given to --compare is empty"},
        {{L"--compare", L"a.res", L"b.res", L""}, L"the picture name given to --compare is empty"},
    };
    for (const auto& c : cases) {
        PackToolOptions options;
        std::wstring error;
        EXPECT_FALSE(ParseToolArguments(c.arguments, options, error)) << Join(c.arguments);
        // Both sides are turned into UTF-8 so that a mismatch prints as readable text, not as
        // escaped wide characters.
        EXPECT_EQ(os::ToUtf8(error.c_str()), os::ToUtf8(c.error.c_str())) << Join(c.arguments);
    }
}

// An option that does not go with the mode chosen is refused by its name,
// the name it was given by: the short or the long one, the long one in full
// however shortened. The first such option counts.
TEST(ToolArguments, NamesTheOptionThatDoesNotGoWithTheMode) {
    // The misfit is told before missing or surplus operands: "--update --list a.res" has no -o,
    // and "--list --extract a.res d" has one operand too many for --list, yet both are answered
    // with the option. It may also stand before the mode, as in "--strict --list", so it can be
    // judged only once the mode is known. A plain conversion has no mode option to name, hence the
    // other wording, "--force goes only with --extract".
    const struct {
        std::vector<std::wstring> arguments;
        std::wstring error;
    } cases[] = {
        {{L"--contact-sheet", L"--strict", L"a.res", L"s.png"}, L"--contact-sheet takes no --strict"},
        {{L"--compare", L"-o", L"x", L"a.res", L"skin"}, L"--compare takes no -o"},
        {{L"--compare", L"--strict", L"a.res", L"skin"}, L"--compare takes no --strict"},
        {{L"--compare", L"--png", L"a.res", L"skin"}, L"--compare takes no --png"},
        {{L"--list", L"--compare", L"a.res", L"skin"}, L"--list takes no --compare"},
        {{L"--contact-sheet", L"-j", L"2", L"a.res", L"s.png"}, L"--contact-sheet takes no -j"},
        {{L"--contact-sheet", L"--png", L"a.res", L"s.png"}, L"--contact-sheet takes no --png"},
        {{L"--contact-sheet", L"--fo", L"a.res", L"s.png"}, L"--contact-sheet takes no --force"},
        {{L"--strict", L"--list", L"a.res"}, L"--list takes no --strict"},
        {{L"--list", L"--out=x", L"a.res"}, L"--list takes no --output"},
        {{L"--list", L"-qo", L"x", L"a.res"}, L"--list takes no -o"},
        {{L"--list", L"--hi-res", L"--jobs=2", L"a.res"}, L"--list takes no --hi-res"},
        {{L"--extract", L"--strict", L"a.res", L"d"}, L"--extract takes no --strict"},
        {{L"--extract", L"--classic", L"a.res", L"d"}, L"--extract takes no --classic-headers"},
        {{L"a.res", L"d", L"--extract", L"--jobs", L"4"}, L"--extract takes no --jobs"},
        {{L"--force", L"-o", L"x", L"dir"}, L"--force goes only with --extract"},
        {{L"--update", L"--png", L"-o", L"x", L"dir"}, L"--update takes no --png"},
        {{L"--update", L"--list", L"a.res"}, L"--update takes no --list"},
        {{L"--list", L"--update", L"a.res"}, L"--list takes no --update"},
        {{L"--watch", L"--force", L"-o", L"x", L"dir"}, L"--watch takes no --force"},
        {{L"--watch", L"--update", L"-o", L"x", L"dir"}, L"--watch takes no --update"},
        {{L"--update", L"--wa", L"-o", L"x", L"dir"}, L"--update takes no --watch"},
        {{L"--contact-sheet", L"--watch", L"a.res", L"s.png"}, L"--contact-sheet takes no --watch"},
        {{L"-o", L"x", L"dir", L"--png"}, L"--png goes only with --extract"},
        // The first mode given is the one chosen; a later one is refused
        // with it like any other option.
        {{L"--list", L"--extract", L"a.res", L"d"}, L"--list takes no --extract"},
        {{L"--extract", L"--list", L"a.res", L"d"}, L"--extract takes no --list"},
        {{L"--contact-sheet", L"--ex", L"a.res", L"s.png"}, L"--contact-sheet takes no --extract"},
    };
    for (const auto& c : cases) {
        PackToolOptions options;
        std::wstring error;
        // The error string starts empty for each row, so the text compared next comes from this
        // parse alone.
        EXPECT_FALSE(ParseToolArguments(c.arguments, options, error)) << Join(c.arguments);
        EXPECT_EQ(os::ToUtf8(error.c_str()), os::ToUtf8(c.error.c_str())) << Join(c.arguments);
    }
}

// An option that the table takes and --help does not tell of is one nobody
// finds.
TEST(ToolArguments, EveryOptionIsInTheUsage) {
    const std::string usage = kToolUsage;
    // Walks the table itself, so a new option is covered without a change here and fails until the
    // usage text names it.
    for (const ToolOption& option : ToolOptions()) {
        SCOPED_TRACE(option.name);
        EXPECT_NE(usage.find(std::string("--") + option.name), std::string::npos);
        // A letter of 0 marks an option that has only a long name. The others must appear in the
        // usage in one exact form, two spaces, the short name, a comma and the long name, as in "
        // -o, --output"; other spacing there fails the test.
        if (option.letter != 0) {
            EXPECT_NE(usage.find(std::string("  -") + option.letter + ", --" + option.name), std::string::npos);
        }
    }
}

}  // namespace

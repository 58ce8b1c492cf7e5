#include "cli/pack_tool.h"

#include "cli/command_line.h"
#include "cli/contact_sheet_command.h"
#include "cli/convert_command.h"
#include "cli/extract_command.h"
#include "cli/list_command.h"
#include "os/files.h"
#include "os/text.h"

int RunPackTool(const std::vector<std::wstring>& arguments, std::FILE* out, std::FILE* err) {
    // Run with nothing to do: show what it can do, as a usage error.
    if (arguments.empty()) {
        std::fputs(kToolUsage, err);
        return 2;
    }
    PackToolOptions options;
    std::wstring error;
    if (!ParseToolArguments(arguments, options, error)) {
        std::fprintf(err, "vantrel-pack: %s\nTry 'vantrel-pack --help'.\n",
                     os::ToUtf8(error.c_str()).c_str());
        return 2;
    }
    switch (options.action) {
    case PackToolOptions::Action::kHelp:
        std::fputs(kToolUsage, out);
        return 0;
    case PackToolOptions::Action::kVersion:
        std::fputs(kToolVersion, out);
        return 0;
    case PackToolOptions::Action::kList:
        return RunListing(options.operand, out, err);
    case PackToolOptions::Action::kExtract:
        return RunExtraction(options, err);
    case PackToolOptions::Action::kContactSheet:
        // Replacing the pack by its own sheet would destroy it, however the
        // two names are spelled.
        if (os::SameFile(options.operand.c_str(), options.sheet.c_str())) {
            std::fprintf(err, "vantrel-pack: %s is the pack %s itself; no sheet written\n",
                         os::ToUtf8(options.sheet.c_str()).c_str(), os::ToUtf8(options.operand.c_str()).c_str());
            return 1;
        }
        return RunContactSheet(options, err);
    case PackToolOptions::Action::kConvert:
        break;
    }
    return RunConversion(options, err);
}

#include "app/batch_run.h"

bool RunBatch(const CommandLineSwitches& line, ResourceBuilder& builder) {
    builder.SetHiRes(line.hiRes ? 1 : 0);
    if (!builder.PrepareFromDirectory(line.inputDir))
        return false;
    if (!builder.SetOutputFile(line.outputFile))
        return false;
    return builder.WritePack();
}

#include "app/batch_run.h"

void RunBatch(const CommandLineSwitches& line, ResourceBuilder& builder) {
    builder.SetHiRes(line.hiRes ? 1 : 0);
    if (!builder.PrepareFromDirectory(line.inputDir))
        return;
    if (!builder.SetOutputFile(line.outputFile))
        return;
    builder.WritePack();
}

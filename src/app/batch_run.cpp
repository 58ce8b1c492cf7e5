#include "app/batch_run.h"

bool RunBatch(const CommandLineSwitches& line, ResourceBuilder& builder) {
    builder.SetHiRes(line.hiRes ? 1 : 0);
    // Preparing, setting the output file and writing, in one: the pack is
    // written while its last images compress.
    return builder.PrepareAndWritePack(line.inputDir, line.outputFile).Written();
}

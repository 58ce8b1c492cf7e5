/*
 * Opens an image for the readers and, on failure, records the refusal, asking for the system's
 * reason only when the kind is unknown.
 */
#include "bitmap/image_file.h"

bool OpenImageFile(const wchar_t* path, os::FileKind listed, FileBytes& file, BitmapFindings& findings) {
    findings = BitmapFindings();
    if (file.Open(path, listed))
        return true;
    findings.refusal = BitmapRefusal::kCannotOpen;
    findings.openedKind = file.RefusedKind();
    if (findings.openedKind == os::FileKind::kUnknown)
        findings.systemReason = file.FailureText();
    return false;
}

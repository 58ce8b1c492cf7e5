// Run-time class information: a class's name and the record of its base, so
// that code holding a CDialog can ask what it really is.
#pragma once

struct RuntimeClass {
    const wchar_t* className;
    const RuntimeClass* base;  // none for the root

    // True for this class and every class derived from it.
    bool IsDerivedFrom(const RuntimeClass* other) const {
        for (const RuntimeClass* type = this; type != nullptr; type = type->base) {
            if (type == other) return true;
        }
        return false;
    }
};

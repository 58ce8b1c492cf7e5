// What the preparation tests share: a scratch directory of bitmaps, a fresh
// builder, the lines it logs, and an open dialog whose answer a test scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/info_log.h"
#include "support/recording_log.h"
#include "pack/resource_builder.h"
#include "support/bmp_writer.h"
#include "support/temp_directory.h"

// The information log's lines, in order.
// The open dialog's answer and what the builder asked it with.
struct ScriptedOpenDialog {
    os::OpenFilesAnswer answer = os::OpenFilesAnswer::kChosen;
    os::ChosenFiles chosen;  // on kChosen

    int calls = 0;
    os::WindowHandle window = nullptr;
    int mostNames = 0;
};

extern ScriptedOpenDialog theScriptedDialog;

os::OpenFilesAnswer ScriptedImageFilesChooser(os::WindowHandle window, int mostNames,
                                              os::ChosenFiles& chosen);

// The block the pack must hold for `bmp` once inflated: the palette as the
// reader delivers it (4 bytes per entry) followed by the pixel bytes.
Bytes ExpectedBlock(const BmpSpec& bmp);

// The first `size` bytes of a slot's block, inflated as a reader of the pack
// would; also checks that they form one complete zlib stream.
Bytes InflateSlot(const ResourceBuilder& builder, std::uint32_t slot);

// Offsets chain the sizes and every stored slot holds a stream.
void ExpectPackInvariants(const ResourceBuilder& builder);

inline const std::wstring& Separator() {
    static const std::wstring separator(1, os::kPathSeparator);
    return separator;
}

class ConvertTest : public ::testing::Test {
protected:
    ConvertTest();

    std::wstring Directory() const { return images.Path().wstring(); }
    std::wstring PathOf(const std::wstring& name) const { return images.Child(name).wstring(); }
    void WriteImage(const std::wstring& name, const BmpSpec& bmp) const;
    void WriteImage(const std::wstring& name, std::int32_t width) const;  // 24 bits, 2 rows
    void WriteJunk(const std::wstring& name) const;  // not a bitmap

    // Writes the builder's table to a pack and checks that the file holds
    // exactly the header, the entries and the stored blocks.
    void ExpectWrittenPackHoldsTheTable();

    // Sets the dialog to choose `names` of the image directory, in order.
    void ChooseImages(std::initializer_list<const wchar_t*> names);

    TempDirectory images{L"vantrel convert"};
    RecordingLog log;
    ResourceBuilder builder;
};

// One page written whole through one of the sheet's writers, then read back:
// what the sheet's and the difference picture's tests both start from.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "os/files.h"
#include "sheet/sheet_layout.h"
#include "support/picture_read_back.h"

// Call under ASSERT_NO_FATAL_FAILURE.
template <class PageWriter>
void WriteAndReadBack(PageWriter& writer, const SheetLayout& layout, const std::wstring& path,
                      PictureReadBack& picture) {
    const os::FileHandle file = os::CreateForWriting(path.c_str());
    ASSERT_NE(file, os::kNoFile);
    ASSERT_TRUE(writer.Write(file, layout)) << writer.PngFailure();
    ASSERT_TRUE(os::CloseFile(file));
    EXPECT_TRUE(writer.AllDrawn());
    ASSERT_TRUE(picture.Read(path));
    ASSERT_EQ(picture.desc.width, layout.width);
    ASSERT_EQ(picture.desc.height, layout.height);
}

// Which bitmap headers a preparation takes: the classic two unless the
// caller asks for the later versions too, which then convert exactly as the
// 40-byte header they begin with.
#include "convert_fixture.h"

namespace {

BmpSpec Palette8(std::uint32_t headerSize) {
    BmpSpec bmp;
    bmp.headerSize = headerSize;
    bmp.width = 9;
    bmp.height = 4;
    bmp.bitCount = 8;
    bmp.coloursUsed = 20;
    return bmp;
}

TEST_F(ConvertTest, BuilderTakesOnlyClassicHeadersUnlessAsked) {
    WriteImage(L"1.bmp", Palette8(kVersion5HeaderSize));
    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    EXPECT_EQ(builder.GetCount(), 0u);
    EXPECT_EQ(log.lines.back(), L"Data prepared with some errors...");

    builder.SetBitmapHeaders(BitmapHeaders::kWithLaterVersions);
    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    ASSERT_EQ(builder.GetCount(), 1u);
    EXPECT_EQ(log.lines.back(), L"Data prepared successfull...");
    EXPECT_EQ(builder.GetEntry(0).paletteBytes, 20u * 4);
    EXPECT_EQ(InflateSlot(builder, 0), ExpectedBlock(Palette8(kInfoHeaderSize)));
}

}  // namespace

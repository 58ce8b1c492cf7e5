// PNG images in a conversion: taken only where asked for, each block the
// reader's; damage found while the pixels decode on the workers leaves the
// image out after the files were read, its lines and its event in list
// order, the same for every job count, also when the pack is streamed.
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/png_reader.h"
#include "convert_fixture.h"
#include "support/png_writer.h"
#include "support/wide_path.h"

namespace {

using Lines = std::vector<std::wstring>;

struct Met {
    std::wstring name;
    ImageEvent::Outcome outcome;
    BitmapRefusal refusal;
};

class Events : public ConversionListener {
public:
    void ImageMet(const ImageEvent& image) override {
        const std::wstring path = image.path.c_str();
        met.push_back({path.substr(path.rfind(os::kPathSeparator) + 1), image.outcome, image.findings.refusal});
    }
    std::vector<Met> met;
};

bool operator==(const Met& a, const Met& b) {
    return a.name == b.name && a.outcome == b.outcome && a.refusal == b.refusal;
}

class PngConversionTest : public ConvertTest {
protected:
    // Pictures of several kinds, with two whose pixel data is damaged (a
    // checksum), between good ones.
    void WriteSkin() {
        for (int i = 0; i < 12; ++i) {
            const int types[] = {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_GRAY,
                                 PNG_COLOR_TYPE_RGB_ALPHA};
            const PngPicture picture = RandomPngPicture(30 + 7 * i, 20 + i, types[i % 4], 8, i % 3 == 0,
                                                        static_cast<unsigned>(i));
            std::vector<std::uint8_t> bytes = EncodePng(picture);
            if (i == 3 || i == 8)
                bytes[bytes.size() - 16] ^= 0x55;  // the last IDAT chunk's checksum
            ASSERT_TRUE(WriteFileBytes(images.Child(std::to_wstring(10 + i) + L".png"), bytes));
        }
        WriteImage(L"30.bmp", 5);
    }
};

TEST_F(PngConversionTest, DamageInThePixelsIsToldInListOrderForEveryJobCount) {
    WriteSkin();
    builder.SetImageFiles(ImageFiles::kBmpAndPng);
    // What one job gives, prepared alone (then written) and streamed to the
    // pack, whose bytes are those of the steps.
    Events oneJob[2];
    Lines oneJobLines[2];
    for (const int jobs : {1, 2, 5, 0}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        Bytes stepsPack;
        for (const bool streamed : {false, true}) {
            Events events;
            builder.SetConversionListener(&events);
            builder.SetJobs(jobs);
            log.lines.clear();
            const std::wstring pack = PathOf(L"out.res");
            Lines lines;
            if (streamed) {
                ASSERT_TRUE(builder.PrepareAndWritePack(Directory().c_str(), pack.c_str()).Written());
                lines = log.lines;
            } else {
                ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
                lines = log.lines;
                EXPECT_EQ(11u, builder.GetCount());
                ExpectPackInvariants(builder);
                ASSERT_TRUE(builder.SetOutputFile(pack.c_str()));
                ASSERT_TRUE(builder.WritePack());
            }
            builder.SetConversionListener(nullptr);
            const Bytes written = ReadWholeFile(images.Child(L"out.res"));
            std::filesystem::remove(images.Child(L"out.res"));
            if (streamed)
                EXPECT_EQ(stepsPack, written) << "the streamed pack";
            else
                stepsPack = written;
            if (jobs == 1) {
                oneJob[streamed] = events;
                oneJobLines[streamed] = lines;
            }
            EXPECT_TRUE(oneJob[streamed].met == events.met);
            EXPECT_EQ(oneJobLines[streamed], lines);
        }
    }
    // Every file taken at first; the damaged two given up behind the last
    // one, in their order, for their damage.
    const std::vector<Met>& met = oneJob[false].met;
    ASSERT_EQ(15u, met.size());
    EXPECT_TRUE((Met{L"13.png", ImageEvent::Outcome::kLeftOutLater, BitmapRefusal::kInvalidPng}) == met[13]);
    EXPECT_TRUE((Met{L"18.png", ImageEvent::Outcome::kLeftOutLater, BitmapRefusal::kInvalidPng}) == met[14]);
    const Lines expected = {LeftOutLine(Str(PathOf(L"13.png").c_str())).c_str(), kExcludedLine,
                            LeftOutLine(Str(PathOf(L"18.png").c_str())).c_str(), kExcludedLine,
                            L"Data prepared with some errors..."};
    EXPECT_EQ(expected, oneJobLines[false]);
}

TEST_F(PngConversionTest, EachBlockIsTheReadersAndBmpFilesAloneUnlessAsked) {
    WriteSkin();
    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    ASSERT_EQ(1u, builder.GetCount());
    EXPECT_EQ(30, builder.GetEntry(0).id);

    builder.SetImageFiles(ImageFiles::kBmpAndPng);
    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    ASSERT_EQ(11u, builder.GetCount());
    for (std::uint32_t slot = 0; slot + 1 < builder.GetCount(); ++slot) {
        const ResourceEntry& entry = builder.GetEntry(slot);
        BitmapBlock block;
        BitmapDesc desc;
        BitmapFindings findings;
        ASSERT_EQ(kBitmapLoaded,
                  ReadPngInto(PathText(images.Child(std::to_wstring(entry.id) + L".png")).c_str(), block, desc,
                              findings));
        EXPECT_EQ(desc.width, entry.width);
        EXPECT_EQ(desc.bitCount, entry.bitCount);
        EXPECT_EQ(desc.coloursUsed, entry.coloursUsed);
        EXPECT_EQ(Bytes(block.Data(), block.Data() + desc.paletteBytes + desc.pixelBytes), InflateSlot(builder, slot))
            << "element " << entry.id;
    }
}

}  // namespace

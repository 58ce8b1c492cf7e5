// The "Build Skin" dialog, opened from the main window and driven through
// its real buttons, with the builder's choosers answered by stand-ins.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "chooser_stubs.h"
#include "framework/message_box_answerer.h"
#include "pack/resource_builder.h"
#include "support/bmp_writer.h"
#include "support/nothrow_allocation_probe.h"
#include "ui/resource_ids.h"
#include "ui/skin_build_dlg.h"
#include "ui_fixture.h"

namespace {

// "Файлы" is plural and a directory is singular, so the two "not set" texts differ in their last
// letter. The tests compare whole texts, so one cannot stand in for the other.
constexpr wchar_t kFilesNotSet[] = L"Не установлены";
constexpr wchar_t kFilesSet[] = L"Установлены";
constexpr wchar_t kDirectoryNotSet[] = L"Не установлен";
constexpr wchar_t kNotChosen[] = L"Не выбран";

// The three texts are compared as one value, so a test of a step that should change one label also
// fails if either of the other two changed with it.
struct Labels {
    std::wstring inputFiles;
    std::wstring inputDirectory;
    std::wstring outputFile;

    bool operator==(const Labels& other) const {
        return inputFiles == other.inputFiles && inputDirectory == other.inputDirectory &&
               outputFile == other.outputFile;
    }
};

// GoogleTest finds this operator through the namespace of Labels and uses it to print both sides
// of a failed EXPECT_EQ. Without it a failure would show only raw bytes.
std::ostream& operator<<(std::ostream& out, const Labels& labels) {
    auto narrow = [](const std::wstring& text) {
        // One UTF-16 unit becomes at most three bytes of UTF-8, and the extra one is for the
        // terminating null. "Не выбран" has 9 units, so the buffer takes 28 bytes while 18 are
        // needed: eight letters of two bytes, a space and the null.
        std::string bytes(text.size() * 3 + 1, '\0');
        bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, nullptr));
        return bytes;
    };
    return out << "{" << narrow(labels.inputFiles) << " | " << narrow(labels.inputDirectory) << " | "
               << narrow(labels.outputFile) << "}";
}

// Reads the controls at the moment of the call, so a result kept in a variable is a snapshot that
// a later call can be compared with.
Labels ReadLabels(HWND build) {
    return {ControlText(build, IDC_BUILD_INPUT_FILES_LABEL), ControlText(build, IDC_BUILD_INPUT_DIRECTORY_LABEL),
            ControlText(build, IDC_BUILD_OUTPUT_FILE_LABEL)};
}

const Labels kTemplateLabels{kFilesNotSet, kDirectoryNotSet, kNotChosen};

// The pixels of a control's client area as it paints itself.
std::vector<DWORD> Picture(HWND control) {
    // A client rectangle starts at 0, 0, so `right` and `bottom` serve below as the width and
    // height.
    RECT client;
    GetClientRect(control, &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the rows run from the top down. With a positive one the first row in
    // memory would be the lowest.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel is one DWORD and rows need no padding, so width times height DWORDs are
    // the whole image. A label of 100 by 20 gives 2000 of them.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = SelectObject(dc, bitmap);
    // The control draws into the memory DC before the call returns, so neither its visibility nor
    // a window lying over it affects the result. PRF_ERASEBKGND asks for the background too.
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may hold drawing calls back in a batch. They have to be carried out before the bits are
    // read directly through the pointer.
    GdiFlush();
    const DWORD* pixels = static_cast<const DWORD*>(bits);
    // The pixels belong to the bitmap and go away with it, so they are copied before the clean-up.
    std::vector<DWORD> picture(pixels, pixels + client.right * client.bottom);
    // A bitmap cannot be deleted while it is selected into a DC, so the earlier one goes back in
    // first.
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return picture;
}

// How a label of the same place, font and text looks with `style`.
std::vector<DWORD> PictureOfLabelLike(HWND label, DWORD style) {
    RECT client;
    GetClientRect(label, &client);
    wchar_t text[512] = {};
    GetWindowTextW(label, text, 512);
    // The twin has the label's parent, so the same dialog is asked for its colours, and only
    // `style` is left to make a difference. It is created without WS_VISIBLE and never appears;
    // Picture can draw it all the same.
    HWND twin = CreateWindowW(L"STATIC", text, WS_CHILD | style, 0, 0, client.right, client.bottom,
                              GetParent(label), nullptr, nullptr, nullptr);
    // A new control starts with the system font, which would make the pictures differ whatever the
    // style. FALSE asks for no redraw, as nothing is on the screen.
    SendMessageW(twin, WM_SETFONT, SendMessageW(label, WM_GETFONT, 0, 0), FALSE);
    std::vector<DWORD> picture = Picture(twin);
    DestroyWindow(twin);
    return picture;
}

}  // namespace

// Each Choose method sets the answer of a chooser first and then presses the button that opens it,
// since the answer has to be waiting when the chooser is called.
class BuildDialogTest : public MainWindowTest {
protected:
    // Answers the open dialog with both bitmaps and presses "Файлы...".
    void ChooseFiles(HWND build) {
        AnswerOpenFilesDialog(ImageDirectory().wstring(), {L"1.bmp", L"2.bmp"});
        Click(build, IDC_BUILD_INPUT_FILES);
    }
    void ChooseImageDirectory(HWND build) {
        AnswerFolderBrowser(ImageDirectory().wstring());
        Click(build, IDC_BUILD_INPUT_DIRECTORY);
    }
    // `name` is taken inside the scratch directory. It may come without an extension: "skin" ends
    // up as "skin.res" in the label and on disk.
    void ChooseOutput(HWND build, const std::wstring& name) {
        AnswerSaveDialog(ScratchFile(name).wstring());
        Click(build, IDC_BUILD_OUTPUT_FILE);
    }
    // An empty list gives an empty string, so a comparison with an expected line fails normally
    // instead of calling back() on an empty vector.
    std::wstring LastInfoLine() const {
        std::vector<std::wstring> lines = InfoLines();
        return lines.empty() ? std::wstring() : lines.back();
    }
    // Compares whole lines at any position, for a message that others have followed by the time
    // the test looks.
    bool InfoLinesContain(const std::wstring& line) const {
        std::vector<std::wstring> lines = InfoLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(BuildDialogTest, OpensCentredOverTheDisabledMainWindowAtLowResolution) {
    // Set to high before the dialog opens, so that the 0 read further down can only come from the
    // opening itself.
    theBuilder.SetHiRes(1);
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        HWND main = mainWindow.GetSafeHwnd();
        EXPECT_EQ(GetWindow(build, GW_OWNER), main);
        EXPECT_FALSE(IsWindowEnabled(main));
        // Only the owner is disabled while the dialog is open; the output and preview panes must
        // go on taking input.
        EXPECT_TRUE(IsWindowEnabled(mainWindow.GetOutputPane().GetSafeHwnd()));
        EXPECT_TRUE(IsWindowEnabled(mainWindow.GetPreviewPane().GetSafeHwnd()));
        POINT centre = WindowCentre(build);
        POINT mainCentre = WindowCentre(main);
        // Halving an odd width or height loses half a pixel, so the centres may be one pixel
        // apart.
        EXPECT_LE(std::abs(centre.x - mainCentre.x), 1);
        EXPECT_LE(std::abs(centre.y - mainCentre.y), 1);

        EXPECT_TRUE(IsChecked(build, IDC_BUILD_LOW_RES));
        EXPECT_FALSE(IsChecked(build, IDC_BUILD_HIGH_RES));
        EXPECT_EQ(theBuilder.GetHiRes(), 0);
        EXPECT_EQ(ReadLabels(build), kTemplateLabels);
    }));
    // The main window may already be destroyed when the run returns, and then there is nothing
    // left that could be enabled.
    EXPECT_TRUE(IsWindowEnabled(mainWindow.GetSafeHwnd()) || mainWindow.GetSafeHwnd() == nullptr);
}

TEST_F(BuildDialogTest, ResolutionButtonsSetTheBuilderAndLeaveTheMainWindowsGroupAlone) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        Click(build, IDC_BUILD_HIGH_RES);
        EXPECT_EQ(theBuilder.GetHiRes(), 1);
        EXPECT_TRUE(IsChecked(build, IDC_BUILD_HIGH_RES));
        // The main window has a resolution group of its own, which keeps showing low although the
        // builder has just been switched to high.
        EXPECT_TRUE(IsChecked(mainWindow.GetSafeHwnd(), IDC_MAIN_LOW_RES));
        Click(build, IDC_BUILD_LOW_RES);
        EXPECT_EQ(theBuilder.GetHiRes(), 0);
        EXPECT_FALSE(IsChecked(build, IDC_BUILD_HIGH_RES));
    }));
}

// Files and a directory replace each other as the source: choosing one sets its label and puts the
// other label back to its "not set" text.
TEST_F(BuildDialogTest, LabelsShowTheLatestSourceOfImages) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        const std::wstring directory = ImageDirectory().wstring();
        ChooseFiles(build);
        EXPECT_EQ(ReadLabels(build), (Labels{kFilesSet, kDirectoryNotSet, kNotChosen}));
        ChooseImageDirectory(build);
        EXPECT_EQ(ReadLabels(build), (Labels{kFilesNotSet, directory, kNotChosen}));
        // The directory supplies the same two images as the files before it. A count of 2 shows
        // that the table was replaced; adding to it would have given 4.
        EXPECT_EQ(theBuilder.GetCount(), 2u);
        ChooseFiles(build);
        EXPECT_EQ(ReadLabels(build), (Labels{kFilesSet, kDirectoryNotSet, kNotChosen}));
        EXPECT_EQ(theBuilder.GetCount(), 2u);
        EXPECT_EQ(LastInfoLine(), L"Data prepared successfull...");
    }));
}

TEST_F(BuildDialogTest, FolderBrowserIsAskedWithOwnerTitleAndValidationOnly) {
    HWND buildWindow = nullptr;
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        // The handle is kept for the checks after the dialog has closed. It is only compared as a
        // value there, never used as a window.
        buildWindow = build;
        ChooseImageDirectory(build);
    }));
    const FolderBrowserRequest& request = LastFolderBrowserRequest();
    EXPECT_EQ(request.calls, 1);
    EXPECT_EQ(request.owner, buildWindow);
    EXPECT_EQ(request.root, nullptr);
    EXPECT_TRUE(request.hasDisplayNameBuffer);
    EXPECT_EQ(request.title, L"Select Directory");
    // Equality, not a test of one bit, so a flag added to the request fails here. The cast gives
    // both sides the same unsigned type.
    EXPECT_EQ(request.flags, static_cast<UINT>(BIF_VALIDATE));
    EXPECT_EQ(request.callback, nullptr);
    EXPECT_EQ(request.callbackParameter, 0);
}

// The choosers belong to the build dialog, not to the main window that it
// disabled: closing one must not enable the main window again.
TEST_F(BuildDialogTest, SaveAndOpenDialogsAreOwnedByTheBuildDialog) {
    HWND buildWindow = nullptr;
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        buildWindow = build;
        ChooseFiles(build);
        ChooseOutput(build, L"owned.res");
        CancelOpenFilesDialog();
        Click(build, IDC_BUILD_INPUT_FILES);
    }));
    // One owner for each press, in order: the open dialog, the save dialog, and the open dialog
    // that was cancelled.
    EXPECT_EQ(SaveAndOpenDialogOwners(), (std::vector<HWND>{buildWindow, buildWindow, buildWindow}));
}

TEST_F(BuildDialogTest, CancelledChoosersChangeNoLabel) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        // Real choices come first, because with the template texts still showing, a label wrongly
        // reset by a cancel would look the same as one left alone.
        ChooseImageDirectory(build);
        ChooseOutput(build, L"first.res");
        const Labels chosen = ReadLabels(build);
        const std::size_t linesBefore = InfoLines().size();

        // An empty answer plays the part of a cancelled chooser, here and for the save dialog
        // below.
        AnswerFolderBrowser(L"");
        Click(build, IDC_BUILD_INPUT_DIRECTORY);
        EXPECT_EQ(ReadLabels(build), chosen) << "folder browser";
        EXPECT_EQ(InfoLines().size(), linesBefore) << "a cancelled browser calls nothing";
        EXPECT_EQ(theBuilder.GetCount(), 2u);

        AnswerSaveDialog(L"");
        Click(build, IDC_BUILD_OUTPUT_FILE);
        EXPECT_EQ(ReadLabels(build), chosen) << "save dialog";
        // The builder is asked as well as the label, since the two hold the path separately and
        // either could lose it alone.
        EXPECT_EQ(std::wstring(theBuilder.GetOutputFile()), ScratchFile(L"first.res").wstring());

        CancelOpenFilesDialog();
        Click(build, IDC_BUILD_INPUT_FILES);
        EXPECT_EQ(ReadLabels(build), chosen) << "open dialog";
    }));
}

TEST_F(BuildDialogTest, CreateAfterACancelledOpenDialogWritesTheEarlierChoice) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        ChooseFiles(build);
        ChooseOutput(build, L"pack.res");
        CancelOpenFilesDialog();
        Click(build, IDC_BUILD_INPUT_FILES);
        EXPECT_EQ(ControlText(build, IDC_BUILD_INPUT_FILES_LABEL), kFilesSet);
        EXPECT_EQ(theBuilder.GetCount(), 2u);
        Click(build, IDC_BUILD_CREATE_PACK);
        EXPECT_EQ(LastInfoLine(), L"Conversion successfull!...");
        EXPECT_TRUE(IsWindowVisible(build));
    }));
    std::vector<std::uint8_t> bytes = ReadWholeFile(ScratchFile(L"pack.res"));
    ASSERT_GT(bytes.size(), 16u);
    // Bytes 8 and 9 hold the number of images, low byte first. The shift binds before the "or", so
    // 2 and 0 give 2, and 2 and 1 would give 258. The size check above keeps the indexes inside
    // the vector.
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 2) << "both images";
}

// Files chosen together, one of them loadable but named without ".": the
// preparation stops, the labels keep the directory chosen before, and
// "Создать" finds nothing to write, so the pack of that directory stays.
TEST_F(BuildDialogTest, IncorrectNameAmongChosenFilesKeepsTheWrittenPack) {
    // A valid bitmap of 3 by 2 pixels, so that its name is the only thing wrong with it.
    ASSERT_TRUE(WriteTestBitmap(ImageDirectory() / L"nodot_bmp", 3, 2, 24));
    const std::filesystem::path pack = ScratchFile(L"pack.res");
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        ChooseImageDirectory(build);
        ChooseOutput(build, L"pack.res");
        Click(build, IDC_BUILD_CREATE_PACK);
        // Inside a lambda ASSERT_EQ returns from the lambda only. The test goes on after
        // RunBuildDialog, which is why the size of `written` is checked again below.
        ASSERT_EQ(LastInfoLine(), L"Conversion successfull!...");
        written = ReadWholeFile(pack);
        const Labels before = ReadLabels(build);
        const std::size_t linesBefore = InfoLines().size();

        AnswerOpenFilesDialog(ImageDirectory().wstring(), {L"1.bmp", L"nodot_bmp"});
        Click(build, IDC_BUILD_INPUT_FILES);
        EXPECT_EQ(ReadLabels(build), before);
        Click(build, IDC_BUILD_CREATE_PACK);
        // The lines are copied once, because InfoLines returns a new vector for each call and
        // iterators from two calls must not be combined.
        const std::vector<std::wstring> lines = InfoLines();
        // Only the lines added since `linesBefore` are compared, and all of them: one from the
        // preparation and one from "Создать", with no "Building" line between them.
        EXPECT_EQ(std::vector<std::wstring>(lines.begin() + linesBefore, lines.end()),
                  (std::vector<std::wstring>{L"Incorrect filename of bitmap!",
                                             L"Internal data structure is empty! There is something wrong..."}));
    }));
    ASSERT_GT(written.size(), 16u);
    EXPECT_EQ(written[8] | written[9] << 8, 2) << "the directory's two images";
    EXPECT_EQ(ReadWholeFile(pack), written) << "the pack stays as it was";
}

// Memory that runs short for an image of a directory, as its block is read
// or where it compresses: the framework's "Out of memory." over the build
// dialog, which stays; the labels keep the files chosen before, and no table
// is left, so "Создать" writes no pack without the image and the pack there
// stays.
TEST_F(BuildDialogTest, MemoryThatRunsShortShowsOutOfMemoryAndWritesNoPack) {
    // A row of 1000 bytes is already a multiple of four, so 100 rows take 100000 bytes, and a
    // palette of 256 entries of four bytes adds 1024.
    ASSERT_TRUE(WriteTestBitmap(ImageDirectory() / L"3.bmp", 1000, 100, 8));  // a block of 101024 bytes
    const std::filesystem::path pack = ScratchFile(L"pack.res");
    // Only requests above the limit fail. At 50000 the block of 101024 bytes is itself refused; at
    // 101024 it is exactly allowed, and the failure comes from a larger request later on.
    for (const std::size_t limit : {std::size_t{50000}, std::size_t{101024}}) {
        SCOPED_TRACE("requests over " + std::to_string(limit) + " bytes fail");
        std::vector<std::uint8_t> written;
        std::vector<SeenBox> boxes;
        HWND buildWindow = nullptr;
        ASSERT_TRUE(RunBuildDialog([&](HWND build) {
            buildWindow = build;
            ChooseFiles(build);
            ChooseOutput(build, L"pack.res");
            Click(build, IDC_BUILD_CREATE_PACK);
            ASSERT_EQ(LastInfoLine(), L"Conversion successfull!...");
            written = ReadWholeFile(pack);
            const Labels before = ReadLabels(build);
            const std::size_t linesBefore = InfoLines().size();
            {
                // Both objects live only as long as the directory is being chosen. Memory is
                // normal again before "Создать" is pressed, so the missing pack is due to the
                // empty table and not to another failed request.
                const MessageBoxAnswerer answerer;
                const NothrowAllocationProbe probe(limit);
                ChooseImageDirectory(build);
                // Copied out because the answerer ends with this block, while the boxes are
                // checked after the dialog has closed.
                boxes = answerer.seen;
            }
            EXPECT_TRUE(IsWindowVisible(build));
            EXPECT_EQ(ReadLabels(build), before);
            Click(build, IDC_BUILD_CREATE_PACK);
            const std::vector<std::wstring> lines = InfoLines();
            // Both limits must give the same lines: the image is reported as not loaded, and the
            // later press of "Создать" finds no table, although 1.bmp and 2.bmp are in the
            // directory too.
            EXPECT_EQ(std::vector<std::wstring>(lines.begin() + linesBefore, lines.end()),
                      (std::vector<std::wstring>{L"!!!Error loading file " + (ImageDirectory() / L"3.bmp").wstring(),
                                                 L"      ---Excluding from conversion ",
                                                 L"Internal data structure is empty! There is something wrong..."}));
        }));
        // Exactly one box, so the shortage is not reported again for each step, and the index
        // below is valid.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Out of memory.");
        EXPECT_EQ(boxes[0].owner, buildWindow);
        ASSERT_GT(written.size(), 16u);
        EXPECT_EQ(written[8] | written[9] << 8, 2) << "the two files chosen";
        EXPECT_EQ(ReadWholeFile(pack), written) << "the pack stays as it was";
    }
}

TEST_F(BuildDialogTest, WritesAHighResolutionPackAndShowsTheForcedExtension) {
    const std::filesystem::path pack = ScratchFile(L"skin.res");
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        ChooseFiles(build);
        ChooseOutput(build, L"skin");
        EXPECT_EQ(ControlText(build, IDC_BUILD_OUTPUT_FILE_LABEL), pack.wstring());
        // The resolution is switched after the files were prepared and must still reach the pack,
        // as byte 6 of its header shows.
        Click(build, IDC_BUILD_HIGH_RES);
        Click(build, IDC_BUILD_CREATE_PACK);
        EXPECT_TRUE(InfoLinesContain(L"Building Hi-Res Resource..."));
        EXPECT_EQ(LastInfoLine(), L"Conversion successfull!...");
        EXPECT_TRUE(IsWindowVisible(build));
    }));
    std::vector<std::uint8_t> bytes = ReadWholeFile(pack);
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes[6], 1) << "the header's resolution flag";
}

// "&" is common in file names: the labels that show a chosen path draw it
// as it is, not as the mark of a mnemonic letter.
TEST_F(BuildDialogTest, LabelsShowAnAmpersandInAPathAsItIs) {
    const std::filesystem::path directory = ScratchFile(L"Tom&Jerry skin");
    // The directory is empty, and its label must show the path even so.
    std::filesystem::create_directories(directory);
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        AnswerFolderBrowser(directory.wstring());
        Click(build, IDC_BUILD_INPUT_DIRECTORY);
        // A short path, so that the "&" lies inside the label's width.
        AnswerSaveDialog(L"D:\\Tom&Jerry");
        Click(build, IDC_BUILD_OUTPUT_FILE);
        const struct {
            int label;
            std::wstring text;
        } cases[] = {
            {IDC_BUILD_INPUT_DIRECTORY_LABEL, directory.wstring()},
            {IDC_BUILD_OUTPUT_FILE_LABEL, L"D:\\Tom&Jerry.res"},
        };
        for (const auto& c : cases) {
            HWND label = GetDlgItem(build, c.label);
            EXPECT_EQ(ControlText(build, c.label), c.text) << c.label;
            // Reading the text back gives the "&" with or without this style, so the style bit has
            // to be checked separately.
            EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOPREFIX) << c.label;
        }
        HWND output = GetDlgItem(build, IDC_BUILD_OUTPUT_FILE_LABEL);
        const std::vector<DWORD> drawn = Picture(output);
        // Compared with == inside EXPECT_TRUE, so a failure prints one line instead of every pixel
        // of both pictures.
        EXPECT_TRUE(drawn == PictureOfLabelLike(output, SS_LEFTNOWORDWRAP | SS_NOPREFIX)) << "drawn as it is";
        // Without SS_NOPREFIX the "&" disappears and the J is underlined. That this picture
        // differs also proves that the comparison above can tell the two styles apart.
        EXPECT_FALSE(drawn == PictureOfLabelLike(output, SS_LEFTNOWORDWRAP)) << "not with J underlined";
    }));
}

TEST_F(BuildDialogTest, ReopenedDialogShowsTemplateTextsButTheBuilderKeepsItsChoices) {
    const std::filesystem::path pack = ScratchFile(L"again.res");
    // Both dialogs are opened from one run of the main window, the second after the first has been
    // closed with IDOK.
    RunMainWindow({[&](HWND main) {
        HWND create = GetDlgItem(main, IDC_MAIN_CREATE_SKIN);
        EXPECT_TRUE(ClickIntoDialog(create, L"Build Skin", [&](HWND build) {
            ChooseImageDirectory(build);
            ChooseOutput(build, L"again.res");
            Click(build, IDC_BUILD_HIGH_RES);
            Click(build, IDOK);
        }));
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_TRUE(ClickIntoDialog(create, L"Build Skin", [&](HWND build) {
            EXPECT_EQ(ReadLabels(build), kTemplateLabels);
            EXPECT_TRUE(IsChecked(build, IDC_BUILD_LOW_RES));
            // The first dialog left the builder at high resolution; opening the second puts it
            // back to 0, in step with the button that is checked.
            EXPECT_EQ(theBuilder.GetHiRes(), 0);
            EXPECT_EQ(std::wstring(theBuilder.GetOutputFile()), pack.wstring());
            // Nothing is chosen in this dialog. The images and the output path still come from the
            // first one, although the labels say that nothing is set.
            Click(build, IDC_BUILD_CREATE_PACK);
            EXPECT_TRUE(InfoLinesContain(L"Building Low-Res Resource..."));
            EXPECT_EQ(LastInfoLine(), L"Conversion successfull!...");
        }));
    }});
    std::vector<std::uint8_t> bytes = ReadWholeFile(pack);
    ASSERT_GT(bytes.size(), 16u);
    // The low-resolution counterpart of the flag that is 1 in a high-resolution pack.
    EXPECT_EQ(bytes[6], 0);
}

TEST_F(BuildDialogTest, AboutBoxBelongsToTheBuildDialogAndLeavesTheResolutionAlone) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        // High is not what the dialog opens with, so a reset caused by the About box would show in
        // the checks at the end.
        Click(build, IDC_BUILD_HIGH_RES);
        EXPECT_TRUE(ClickIntoDialog(GetDlgItem(build, IDC_BUILD_ABOUT), L"О Vantrel", [&](HWND about) {
            EXPECT_EQ(GetWindow(about, GW_OWNER), build);
            EXPECT_FALSE(IsWindowEnabled(build));
            POINT centre = WindowCentre(about);
            POINT buildCentre = WindowCentre(build);
            EXPECT_LE(std::abs(centre.x - buildCentre.x), 1);
            EXPECT_LE(std::abs(centre.y - buildCentre.y), 1);
        }));
        EXPECT_TRUE(IsWindowEnabled(build));
        // Closing the About box enables only its own owner. The main window has to stay disabled
        // as long as the build dialog is open.
        EXPECT_FALSE(IsWindowEnabled(mainWindow.GetSafeHwnd()));
        EXPECT_TRUE(IsChecked(build, IDC_BUILD_HIGH_RES));
        EXPECT_FALSE(IsChecked(build, IDC_BUILD_LOW_RES));
        EXPECT_EQ(theBuilder.GetHiRes(), 1);
    }));
}

TEST_F(BuildDialogTest, SkinGroupIsLaidOutWithoutActions) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        // Goes index by index with `expected`. There are four buttons but three labels, since
        // IDC_BUILD_CREATE_SKIN has no label here.
        const int labels[] = {IDC_BUILD_SETTINGS_LABEL, IDC_BUILD_PACKS_LABEL, IDC_BUILD_SKIN_FILE_LABEL};
        const std::wstring expected[] = {kDirectoryNotSet, kDirectoryNotSet, kNotChosen};
        const std::size_t linesBefore = InfoLines().size();
        // A message box or chooser opened by one of the buttons and left standing would raise this
        // number.
        const int windowsBefore = CountVisibleThreadWindows();
        for (int button : {IDC_BUILD_SETTINGS_FILE, IDC_BUILD_CREATE_SKIN, IDC_BUILD_PACKS_DIRECTORY,
                           IDC_BUILD_SKIN_FILE}) {
            Click(build, button);
        }
        for (std::size_t i = 0; i < std::size(labels); ++i) {
            EXPECT_EQ(ControlText(build, labels[i]), expected[i]);
        }
        EXPECT_EQ(InfoLines().size(), linesBefore);
        EXPECT_EQ(CountVisibleThreadWindows(), windowsBefore);
        EXPECT_EQ(LastFolderBrowserRequest().calls, 0);
    }));
}

// Needs no fixture: the dialog object is only constructed, and no window is created for it.
TEST(BuildDialogClassTest, NamesItselfAndDerivesFromCDialog) {
    SkinBuildDlg build;
    EXPECT_STREQ(build.GetRuntimeClass()->className, L"SkinBuildDlg");
    // The base is compared by address, so it must be CDialog's own runtime class object and not
    // merely one with the same name.
    EXPECT_EQ(build.GetRuntimeClass()->base, &CDialog::runtimeClass);
}

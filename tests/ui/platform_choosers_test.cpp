// The build dialog with the platform's own choosers, as a user meets them:
// the open dialog with a whole skin selected, the save dialog with a new
// name, the folder browser. While a chooser is open it belongs to the build
// dialog; once it has closed the build dialog is on top and usable again and
// the main window is still disabled behind it.
#include <filesystem>
#include <string>
#include <vector>

#include "chooser_stubs.h"
#include "os/file_dialogs.h"
#include "pack/resource_builder.h"
#include "support/bmp_writer.h"
#include "ui/choose_directory.h"
#include "ui/resource_ids.h"
#include "ui_fixture.h"

#include <commctrl.h>
#include <dlgs.h>

namespace {

// More names than the open dialog's buffer used to hold (1024 characters).
constexpr int kSkinImages = 300;

HWND FindDescendant(HWND parent, const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        HWND found = nullptr;
    } search{className};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            if (std::wstring(name) != s->className) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// `upper` lies above `lower` in the order of the top-level windows.
bool IsAbove(HWND upper, HWND lower) {
    for (HWND below = GetWindow(upper, GW_HWNDNEXT); below != nullptr; below = GetWindow(below, GW_HWNDNEXT)) {
        if (below == lower) return true;
    }
    return false;
}

// The whole text of a control, however long.
std::wstring LongControlText(HWND dialog, int controlId) {
    HWND control = GetDlgItem(dialog, controlId);
    std::wstring text(GetWindowTextLengthW(control) + 1, L'\0');
    text.resize(GetWindowTextW(control, text.data(), static_cast<int>(text.size())));
    return text;
}

// The chooser's title, and the description of the files it shows.
void ExpectTitleAndFilter(HWND chooser, const std::wstring& title, const std::wstring& filter) {
    wchar_t text[128] = {};
    GetWindowTextW(chooser, text, 128);
    EXPECT_EQ(text, title);
    GetDlgItemTextW(chooser, cmb1, text, 128);
    EXPECT_EQ(text, filter) << "the file type";
}

// Newer dialogs name the file in a combo box, older ones in an edit.
int FileNameControl(HWND chooser) {
    return GetDlgItem(chooser, cmb13) != nullptr ? cmb13 : edt1;
}

}  // namespace

class PlatformChooserTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        theBuilder.SetImageFilesChooser(&os::ChooseImageFiles);
        theBuilder.SetPackFileChooser(&os::ChoosePackFile);
        SetFolderBrowser(&SHBrowseForFolderW);
        std::filesystem::create_directories(skin);
        for (int id = 1; id <= kSkinImages; ++id) {
            ASSERT_TRUE(WriteTestBitmap(skin / (std::to_wstring(id) + L".bmp"), 1 + id % 5, 2, 8));
        }
        // Both dialogs start in the current directory: the skin's.
        GetCurrentDirectoryW(MAX_PATH, startDirectory);
        ASSERT_TRUE(SetCurrentDirectoryW(skin.c_str()));
    }

    void TearDown() override {
        SetCurrentDirectoryW(startDirectory);
        InstallChooserStubs();
        MainWindowTest::TearDown();
    }

    // Presses `button` of the build dialog and runs `step` in the chooser
    // that it opens, after checking that the chooser belongs to the build
    // dialog; then checks the windows once the chooser has closed.
    void ThroughChooser(HWND build, int button, const DialogStep& step) {
        HWND main = mainWindow.GetSafeHwnd();
        const bool opened = ClickIntoNewWindow(GetDlgItem(build, button), [&](HWND chooser) {
            EXPECT_EQ(GetWindow(chooser, GW_OWNER), build);
            EXPECT_FALSE(IsWindowEnabled(build)) << "the build dialog waits for the chooser";
            EXPECT_FALSE(IsWindowEnabled(main));
            EXPECT_TRUE(IsAbove(chooser, build)) << "the chooser opens over the build dialog";
            step(chooser);
        });
        ASSERT_TRUE(opened) << "no chooser came up for button " << button;
        EXPECT_TRUE(IsWindowEnabled(build));
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window stays disabled until the build dialog ends";
        EXPECT_EQ(GetActiveWindow(), build);
        EXPECT_TRUE(IsAbove(build, main));
    }

    // Selects every file of the skin in the open dialog and confirms.
    void ChooseWholeSkin(HWND build) {
        ThroughChooser(build, IDC_BUILD_INPUT_FILES, [&](HWND open) {
            ExpectTitleAndFilter(open, L"Открыть", L"Файлы изображений (*.*)");
            HWND list = FindDescendant(open, L"SysListView32");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), kSkinImages);
            // What a click on the first file and Shift+End do.
            LVITEMW selected{};
            selected.stateMask = LVIS_SELECTED;
            selected.state = LVIS_SELECTED;
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&selected));
            const std::wstring names = LongControlText(open, FileNameControl(open));
            EXPECT_GT(names.size(), 1024u);
            EXPECT_NE(names.find(L"\"300.bmp\""), std::wstring::npos) << names.size() << " characters of names";
            Click(open, IDOK);
        });
    }

    std::filesystem::path skin = ScratchFile(L"skin");

private:
    wchar_t startDirectory[MAX_PATH] = {};
};

TEST_F(PlatformChooserTest, OpenDialogTakesAWholeSkin) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        ChooseWholeSkin(build);
        EXPECT_EQ(ControlText(build, IDC_BUILD_INPUT_FILES_LABEL), L"Установлены");
        EXPECT_EQ(theBuilder.GetCount(), static_cast<std::uint32_t>(kSkinImages));
        EXPECT_EQ(InfoLines().back(), L"Data prepared successfull...");
    }));
}

TEST_F(PlatformChooserTest, SaveDialogTakesANewNameAndCreateWritesThere) {
    const std::filesystem::path pack = ScratchFile(L"new skin.res");
    ASSERT_FALSE(std::filesystem::exists(pack));
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        ASSERT_TRUE(theBuilder.PrepareFromDirectory(skin.wstring().c_str()));
        ThroughChooser(build, IDC_BUILD_OUTPUT_FILE, [&](HWND save) {
            ExpectTitleAndFilter(save, L"Сохранить", L"Файл ресурса (*.res)");
            SetDlgItemTextW(save, FileNameControl(save), ScratchFile(L"new skin").wstring().c_str());
            Click(save, IDOK);
        });
        EXPECT_EQ(_wcsicmp(ControlText(build, IDC_BUILD_OUTPUT_FILE_LABEL).c_str(), pack.wstring().c_str()), 0)
            << "the new name, with the extension forced";
        Click(build, IDC_BUILD_CREATE_PACK);
        EXPECT_EQ(InfoLines().back(), L"Conversion successfull!...");
    }));
    std::vector<std::uint8_t> bytes = ReadWholeFile(pack);
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, kSkinImages);
}

// A path of 255 to 259 characters did not fit the dialog's old name buffer
// and was taken as a cancel: the old target stayed and was written over.
TEST_F(PlatformChooserTest, SaveDialogTakesAPathPastTheClassicBuffer) {
    const std::filesystem::path old = ScratchFile(L"old.res");
    const std::filesystem::path folder = ScratchFile(std::wstring(100, L'f'));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::wstring base = folder.wstring() + L"\\";
    ASSERT_LT(base.size() + 5, 257u) << "the scratch folder's path is too long for this test";
    const std::filesystem::path pack = base + std::wstring(257 - base.size() - 4, L'n') + L".res";
    ASSERT_EQ(pack.wstring().size(), 257u);
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        ASSERT_TRUE(theBuilder.PrepareFromDirectory(skin.wstring().c_str()));
        ASSERT_TRUE(theBuilder.SetOutputFile(old.wstring().c_str()));
        ThroughChooser(build, IDC_BUILD_OUTPUT_FILE, [&](HWND save) {
            SetDlgItemTextW(save, FileNameControl(save), pack.wstring().c_str());
            Click(save, IDOK);
        });
        EXPECT_EQ(_wcsicmp(LongControlText(build, IDC_BUILD_OUTPUT_FILE_LABEL).c_str(), pack.wstring().c_str()), 0);
        EXPECT_EQ(_wcsicmp(InfoLines().back().c_str(), (L"Output file was set as " + pack.wstring()).c_str()), 0);
        Click(build, IDC_BUILD_CREATE_PACK);
        EXPECT_EQ(InfoLines().back(), L"Conversion successfull!...");
    }));
    EXPECT_FALSE(std::filesystem::exists(old)) << "the old target is not written";
    const std::vector<std::uint8_t> bytes = ReadWholeFile(pack);
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, kSkinImages);
}

TEST_F(PlatformChooserTest, CancelledChoosersLeaveTheBuildDialogOnTop) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        const std::size_t linesBefore = InfoLines().size();
        for (int button : {IDC_BUILD_INPUT_FILES, IDC_BUILD_OUTPUT_FILE, IDC_BUILD_INPUT_DIRECTORY}) {
            ThroughChooser(build, button, [](HWND) {});  // then cancelled
        }
        EXPECT_EQ(ControlText(build, IDC_BUILD_INPUT_FILES_LABEL), L"Не установлены");
        EXPECT_EQ(ControlText(build, IDC_BUILD_INPUT_DIRECTORY_LABEL), L"Не установлен");
        EXPECT_EQ(ControlText(build, IDC_BUILD_OUTPUT_FILE_LABEL), L"Не выбран");
        EXPECT_EQ(InfoLines().size(), linesBefore);
    }));
}

// One file chosen alone, after a whole skin was prepared and written: its
// name has an extension or none (the dialog then reports an extension offset
// of 0, as for several names), and it is taken as the one file it is.
TEST_F(PlatformChooserTest, OneChosenFileIsTakenAsOneFile) {
    const std::filesystem::path single = ScratchFile(L"single");
    std::filesystem::create_directories(single);
    ASSERT_TRUE(WriteTestBitmap(single / L"12.bmp", 3, 2, 24));
    ASSERT_TRUE(WriteTestBitmap(single / L"nodot_bmp", 3, 2, 24));
    const std::filesystem::path pack = ScratchFile(L"skin.res");
    const struct {
        const wchar_t* name;
        std::vector<std::wstring> lines;  // logged from the choice on
        std::wstring createLine;
        int packImages;  // after "Создать"; the skin's when it writes nothing
    } cases[] = {
        {L"12.bmp", {L"Data prepared successfull..."}, L"Conversion successfull!...", 1},
        {L"nodot_bmp", {L"Incorrect filename of bitmap!"},
         L"Internal data structure is empty! There is something wrong...", kSkinImages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::filesystem::path(c.name).string());
        ASSERT_TRUE(RunBuildDialog([&](HWND build) {
            ASSERT_TRUE(theBuilder.SetOutputFile(pack.wstring().c_str()));
            ChooseWholeSkin(build);
            Click(build, IDC_BUILD_CREATE_PACK);
            ASSERT_EQ(InfoLines().back(), L"Conversion successfull!...");
            const std::size_t linesBefore = InfoLines().size();

            ThroughChooser(build, IDC_BUILD_INPUT_FILES, [&](HWND open) {
                SetDlgItemTextW(open, FileNameControl(open), (single / c.name).wstring().c_str());
                Click(open, IDOK);
            });
            const std::vector<std::wstring> lines = InfoLines();
            EXPECT_EQ(std::vector<std::wstring>(lines.begin() + linesBefore, lines.end()), c.lines);
            // Both outcomes leave the labels as the whole skin set them.
            EXPECT_EQ(ControlText(build, IDC_BUILD_INPUT_FILES_LABEL), L"Установлены");
            EXPECT_EQ(ControlText(build, IDC_BUILD_INPUT_DIRECTORY_LABEL), L"Не установлен");

            Click(build, IDC_BUILD_CREATE_PACK);
            EXPECT_EQ(InfoLines().back(), c.createLine);
        }));
        const std::vector<std::uint8_t> bytes = ReadWholeFile(pack);
        ASSERT_GT(bytes.size(), 16u);
        EXPECT_EQ(bytes[8] | bytes[9] << 8, c.packImages);
        if (c.packImages == 1) {
            EXPECT_EQ(bytes[16] | bytes[17] << 8 | bytes[18] << 16 | bytes[19] << 24, 12) << "the entry's id";
        }
    }
}

// A folder deeper than the classic 260 characters, as the browser's tree
// gives it, is taken and prepared whole.
TEST_F(PlatformChooserTest, LongFolderIsPreparedWhole) {
    InstallChooserStubs();  // the folder browser's stand-in answers with a real item
    std::wstring folder = skin.wstring();
    while (folder.size() < 230) folder += L"\\" + std::wstring(40, L'п');
    folder += L"\\" + std::wstring(300 - folder.size() - 1, L'д');
    ASSERT_EQ(folder.size(), 300u);
    ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(folder)));
    for (const wchar_t* name : {L"1.bmp", L"2.bmp"})
        ASSERT_TRUE(WriteTestBitmap(std::filesystem::path(folder) / name, 3, 2, 24));
    const std::filesystem::path pack = ScratchFile(L"long.res");
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        AnswerFolderBrowser(folder);
        Click(build, IDC_BUILD_INPUT_DIRECTORY);
        EXPECT_EQ(LongControlText(build, IDC_BUILD_INPUT_DIRECTORY_LABEL), folder);
        EXPECT_EQ(InfoLines().back(), L"Data prepared successfull...");
        EXPECT_EQ(theBuilder.GetCount(), 2u);
        ASSERT_TRUE(theBuilder.SetOutputFile(pack.wstring().c_str()));
        Click(build, IDC_BUILD_CREATE_PACK);
        EXPECT_EQ(InfoLines().back(), L"Conversion successfull!...");
    }));
    const std::vector<std::uint8_t> bytes = ReadWholeFile(pack);
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 2);
}

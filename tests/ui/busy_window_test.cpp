// The windows while a preparation runs that takes long enough to be seen
// (two large generated images): they repaint what is invalidated meanwhile
// and show the lines as they come, under the wait cursor, nothing but paint
// messages reaches them before the work is done, and the clicks and keys
// that came meanwhile are dropped with its end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "chooser_stubs.h"
#include "pack/resource_builder.h"
#include "support/bmp_writer.h"
#include "ui/resource_ids.h"
#include "ui_fixture.h"

namespace {

constexpr UINT kProbe = WM_APP + 15;
// What the other thread invalidates, in client coordinates of the dialog.
constexpr RECT kPart{0, 0, 40, 40};

// What a window saw while the work ran, recorded by its replaced procedure.
struct Watch {
    WNDPROC original = nullptr;
    bool working = false;
    int paints = 0;                // WM_PAINT handled while working
    int paintsUnderWaitCursor = 0;
    int paintsOfThePart = 0;         // ...whose region held the invalidated part
    int mostLinesPainted = 0;        // lines of the list when it painted
    bool probeWhileWorking = false;
    bool probeAfterwards = false;
};

Watch buildWatch;
Watch listWatch;

LRESULT Forward(Watch& watch, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(watch.original, window, message, wParam, lParam);
}

LRESULT Observe(Watch& watch, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProbe) {
        (watch.working ? watch.probeWhileWorking : watch.probeAfterwards) = true;
        return 0;
    }
    if (message != WM_PAINT || !watch.working) return Forward(watch, window, message, wParam, lParam);
    ++watch.paints;
    if (GetCursor() == LoadCursorW(nullptr, IDC_WAIT)) ++watch.paintsUnderWaitCursor;
    const int lines = static_cast<int>(SendMessageW(window, LB_GETCOUNT, 0, 0));
    if (lines > watch.mostLinesPainted) watch.mostLinesPainted = lines;
    RECT region;
    RECT common;
    if (GetUpdateRect(window, &region, FALSE) && IntersectRect(&common, &region, &kPart)) ++watch.paintsOfThePart;
    return Forward(watch, window, message, wParam, lParam);
}

LRESULT CALLBACK ObserveBuild(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Observe(buildWatch, window, message, wParam, lParam);
}

LRESULT CALLBACK ObserveList(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Observe(listWatch, window, message, wParam, lParam);
}

void StartWatching(Watch& watch, HWND window, WNDPROC procedure) {
    watch = Watch{};
    watch.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

void StopWatching(Watch& watch, HWND window) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch.original));
}

}  // namespace

class BusyWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(WriteFileBytes(ImageDirectory() / L"3.bmp", {'n', 'o', 't', ' ', 'b', 'm', 'p'}));
        for (const wchar_t* name : {L"4.bmp", L"5.bmp"}) {
            ASSERT_TRUE(WriteTestBitmap(ImageDirectory() / name, 3000, 3000, 24));
        }
        AnswerOpenFilesDialog(ImageDirectory().wstring(), {L"3.bmp", L"4.bmp", L"5.bmp"});
    }
};

TEST_F(BusyWindowTest, WindowsRepaintUnderTheWaitCursorWhileAPreparationRuns) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        HWND list = InfoList();
        const int linesBefore = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        StartWatching(buildWatch, build, &ObserveBuild);
        StartWatching(listWatch, list, &ObserveList);

        // Another thread, as the window system does for a window moved away,
        // invalidates part of the dialog from just before the work until it
        // ends; first it posts a message that must wait for the work's end.
        std::atomic<bool> working{true};
        std::atomic<bool> started{false};
        std::thread invalidator([&] {
            PostMessageW(build, kProbe, 0, 0);
            while (working) {
                InvalidateRect(build, &kPart, TRUE);
                started = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        while (!started) std::this_thread::yield();
        buildWatch.working = listWatch.working = true;
        Click(build, IDC_BUILD_INPUT_FILES);
        buildWatch.working = listWatch.working = false;
        working = false;
        invalidator.join();
        MSG message;
        while (PeekMessageW(&message, build, kProbe, kProbe, PM_REMOVE)) DispatchMessageW(&message);
        StopWatching(listWatch, list);
        StopWatching(buildWatch, build);

        EXPECT_GT(buildWatch.paints, 0) << "the dialog repainted while the work ran";
        EXPECT_EQ(buildWatch.paintsUnderWaitCursor, buildWatch.paints);
        EXPECT_GT(buildWatch.paintsOfThePart, 0);
        EXPECT_GE(listWatch.mostLinesPainted, linesBefore + 2) << "the lines of 3.bmp showed as they came";
        EXPECT_FALSE(buildWatch.probeWhileWorking) << "only paint messages while working";
        EXPECT_TRUE(buildWatch.probeAfterwards);
        EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT)) << "the cursor of before is back";

        // The work itself is what it always was.
        EXPECT_EQ(theBuilder.GetCount(), 2u);
        EXPECT_EQ(ControlText(build, IDC_BUILD_INPUT_FILES_LABEL), L"Установлены");
        const std::vector<std::wstring> lines = InfoLines();
        EXPECT_EQ(std::vector<std::wstring>(lines.begin() + linesBefore, lines.end()),
                  (std::vector<std::wstring>{L"!!!Error loading file " + (ImageDirectory() / L"3.bmp").wstring(),
                                             L"      ---Excluding from conversion ",
                                             L"Data prepared with some errors..."}));
    }));
}

namespace {

// Runs `during` on the first file that the conversion meets: inside the
// handler, while the windows are busy.
class WhileConverting : public ConversionListener {
public:
    explicit WhileConverting(std::function<void()> during) : during(std::move(during)) {
        theBuilder.SetConversionListener(this);
    }
    ~WhileConverting() { theBuilder.SetConversionListener(nullptr); }
    WhileConverting(const WhileConverting&) = delete;
    WhileConverting& operator=(const WhileConverting&) = delete;

    void ImageMet(const ImageEvent&) override {
        if (during) std::exchange(during, nullptr)();
    }

private:
    std::function<void()> during;
};

LPARAM CentreOfClient(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return MAKELPARAM(client.right / 2, client.bottom / 2);
}

// A click as the mouse leaves it in the queue of the window under it.
void PostClick(HWND window) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, CentreOfClient(window));
    PostMessageW(window, WM_LBUTTONUP, 0, CentreOfClient(window));
}

// What the dialog's own loop does with whatever is queued once the handler
// has returned.
void HandleQueuedMessages(HWND dialog) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int CountLines(const std::vector<std::wstring>& lines, const std::wstring& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

// Two clicks at "Создать", one at "Файл...", a Space for the focused button
// and a window manager's request to close the dialog, all while the files
// are converted: none of them acts afterwards,
// whereas a message posted by the program still arrives, and one click
// after the work writes the pack once.
TEST_F(BusyWindowTest, InputThatCameWhileBusyIsDroppedWhenTheWorkEnds) {
    const std::filesystem::path pack = ScratchFile(L"busy.res");
    const std::wstring building = L"Building Low-Res Resource...";
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        ASSERT_TRUE(theBuilder.SetOutputFile(pack.wstring().c_str()));
        AnswerSaveDialog(ScratchFile(L"other.res").wstring());
        HWND create = GetDlgItem(build, IDC_BUILD_CREATE_PACK);
        HWND outputFile = GetDlgItem(build, IDC_BUILD_OUTPUT_FILE);
        const std::size_t choosersBefore = SaveAndOpenDialogOwners().size();
        StartWatching(buildWatch, build, &ObserveBuild);
        {
            WhileConverting during([&] {
                PostClick(create);
                PostClick(create);
                PostClick(outputFile);
                PostMessageW(create, WM_KEYDOWN, VK_SPACE, 0);
                PostMessageW(create, WM_KEYUP, VK_SPACE, 0);
                // What Wine's X11 driver posts for a window manager's close
                // request (its close box, Alt+F4 caught by it).
                PostMessageW(build, WM_SYSCOMMAND, SC_CLOSE, 0);
                PostMessageW(build, kProbe, 0, 0);
            });
            Click(build, IDC_BUILD_INPUT_FILES);
            HandleQueuedMessages(build);
        }
        StopWatching(buildWatch, build);
        EXPECT_TRUE(buildWatch.probeAfterwards) << "only input is dropped";
        EXPECT_TRUE(IsWindowVisible(build)) << "the close request is dropped too";
        EXPECT_EQ(CountLines(InfoLines(), building), 0) << "no click replayed at \"Создать\"";
        EXPECT_EQ(SaveAndOpenDialogOwners().size(), choosersBefore + 1) << "only the open dialog was asked";
        EXPECT_EQ(ControlText(build, IDC_BUILD_OUTPUT_FILE_LABEL), L"Не выбран");
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(pack));

        PostClick(create);
        HandleQueuedMessages(build);
        EXPECT_EQ(CountLines(InfoLines(), building), 1) << "one click, one build";
        EXPECT_EQ(InfoLines().back(), L"Conversion successfull!...");
    }));
    const std::vector<std::uint8_t> bytes = ReadWholeFile(pack);
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 2);
}

// A button that took the mouse before the work and whose release came while
// it ran lets go of the capture with the work's end: it is neither left
// pressed nor clicked later.
TEST_F(BusyWindowTest, CaptureWhoseReleaseWasDroppedIsNotLeftHeld) {
    ASSERT_TRUE(RunBuildDialog([&](HWND build) {
        AnswerSaveDialog(ScratchFile(L"other.res").wstring());
        HWND outputFile = GetDlgItem(build, IDC_BUILD_OUTPUT_FILE);
        const std::size_t choosersBefore = SaveAndOpenDialogOwners().size();
        SendMessageW(outputFile, WM_LBUTTONDOWN, MK_LBUTTON, CentreOfClient(outputFile));
        ASSERT_EQ(GetCapture(), outputFile);
        {
            WhileConverting during([&] { PostMessageW(outputFile, WM_LBUTTONUP, 0, CentreOfClient(outputFile)); });
            // As a key that the dialog turns into the command would start it.
            SendMessageW(build, WM_COMMAND, MAKEWPARAM(IDC_BUILD_INPUT_FILES, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(build, IDC_BUILD_INPUT_FILES)));
            HandleQueuedMessages(build);
        }
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(SendMessageW(outputFile, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
        EXPECT_EQ(SaveAndOpenDialogOwners().size(), choosersBefore + 1) << "only the open dialog was asked";
        EXPECT_EQ(theBuilder.GetCount(), 2u);
    }));
}

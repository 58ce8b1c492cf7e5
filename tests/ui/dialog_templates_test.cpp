// The dialog templates as the dialog manager builds them: every control's
// id, text and place in template order, and the styles the program relies on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/dialog.h"
#include "ui/resource_ids.h"

namespace {

struct Control {
    int id;
    const wchar_t* text;      // none for an icon, which takes its image's size
    int x, y, width, height;  // dialog units
};

std::vector<HWND> ChildrenInOrder(HWND dialog) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Creates the template hidden and compares its controls with `expected`.
void ExpectTemplate(UINT templateId, const wchar_t* caption, SIZE size, const std::vector<Control>& expected) {
    CDialog dialog(templateId);
    ASSERT_TRUE(dialog.Create(templateId)) << templateId;
    HWND window = dialog.GetSafeHwnd();
    EXPECT_EQ(WindowText(window), caption);
    RECT client{0, 0, size.cx, size.cy};
    MapDialogRect(window, &client);
    RECT actualClient;
    GetClientRect(window, &actualClient);
    EXPECT_EQ(actualClient.right, client.right) << templateId;
    EXPECT_EQ(actualClient.bottom, client.bottom) << templateId;

    std::vector<HWND> children = ChildrenInOrder(window);
    ASSERT_EQ(children.size(), expected.size()) << templateId;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Control& control = expected[i];
        SCOPED_TRACE(testing::Message() << "template " << templateId << ", control " << control.id);
        HWND child = children[i];
        EXPECT_EQ(GetDlgCtrlID(child), control.id);
        if (control.text == nullptr) {
            EXPECT_EQ(GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK, SS_ICON);
            EXPECT_NE(SendMessageW(child, STM_GETICON, 0, 0), 0);
            continue;
        }
        EXPECT_EQ(WindowText(child), control.text);
        // The dialog manager converts the origin and the size each on its own.
        RECT place{control.x, control.y, control.width, control.height};
        MapDialogRect(window, &place);
        RECT actual;
        GetWindowRect(child, &actual);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, place.left);
        EXPECT_EQ(actual.top, place.top);
        EXPECT_EQ(actual.right - actual.left, place.right);
        EXPECT_EQ(actual.bottom - actual.top, place.bottom);
    }
}

LONG StyleOf(HWND dialog, int id) {
    return GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE);
}

}  // namespace

TEST(DialogTemplatesTest, MainWindow) {
    ExpectTemplate(IDD_VANTREL_DIALOG, L"Vantrel", {277, 204},
                   {
                       {IDOK, L"Закрыть", 129, 174, 55, 22},
                       {1000, L"Ориентация", 7, 7, 86, 60},
                       {1001, L"Портретная", 11, 18, 77, 13},
                       {1002, L"Ландшафтная", 11, 33, 77, 13},
                       {1003, L"Квадратный экран", 11, 48, 77, 13},
                       {1004, L"Разрешение", 99, 7, 86, 60},
                       {1005, L"qVGA (Low-Res)", 110, 23, 65, 16},
                       {1006, L"VGA (Hi-Res)", 110, 42, 65, 16},
                       {1015, L"Исходные ресурсы", 7, 69, 85, 60},
                       {1007, L"Каталог...", 24, 84, 50, 14},
                       {1008, L"Файлы...", 24, 105, 50, 14},
                       {1013, L"Исходный ресурс (.res)", 99, 69, 86, 60},
                       {1014, L"Файл...", 117, 93, 50, 14},
                       {1018, L"Обновить\nвид", 7, 174, 55, 22},
                       {1023, L"Файл настроек", 7, 131, 85, 37},
                       {1024, L"Загрузить", 24, 145, 50, 14},
                       {1021, L"Создать\nскин", 68, 174, 55, 22},
                       {1034, L"Отображать", 191, 7, 79, 60},
                       {1009, L"Главное окно", 202, 22, 65, 16},
                       {1010, L"Caller ID", 202, 41, 65, 16},
                       {1035, L"Контакт", 191, 68, 79, 128},
                       {1036, L"", 199, 93, 63, 12},
                       {1037, L"Имя", 200, 83, 62, 8},
                       {1038, L"", 199, 119, 63, 12},
                       {1039, L"Фамилия", 200, 109, 62, 8},
                       {1040, L"", 199, 145, 63, 12},
                       {1041, L"Компания", 200, 135, 62, 8},
                       {1042, L"", 199, 174, 63, 12},
                       {1043, L"Телефон", 200, 163, 62, 8},
                       {1025, L"Файл языка", 99, 131, 85, 37},
                       {1026, L"Загрузить", 117, 145, 50, 14},
                   });
}

TEST(DialogTemplatesTest, BuildDialog) {
    ExpectTemplate(IDD_SKIN_BUILD, L"Build Skin", {498, 195},
                   {
                       {1023, L"Файл настроек", 14, 13, 180, 37},
                       {1024, L"Файл...", 22, 26, 50, 14},
                       {1021, L"Создать", 75, 129, 58, 22},
                       {1027, L"Путь до каталога c .res файлами", 14, 51, 180, 36},
                       {1028, L"Каталог...", 22, 64, 50, 14},
                       {1031, L"Результирующий файл (.skn)", 14, 89, 180, 35},
                       {1032, L"Файл...", 22, 101, 50, 14},
                       {1029, L"Не установлен", 78, 29, 108, 8},
                       {1035, L"Не установлен", 77, 66, 108, 8},
                       {1036, L"Не выбран", 77, 104, 108, 8},
                       {1033, L"Скин", 7, 7, 194, 150},
                       {1025, L"Входные файлы", 214, 13, 180, 37},
                       {1026, L"Файлы...", 222, 26, 50, 14},
                       {1019, L"Создать", 322, 129, 58, 22},
                       {1030, L"Путь до каталога", 214, 51, 180, 36},
                       {1034, L"Каталог...", 222, 64, 50, 14},
                       {1037, L"Результирующий файл (.res)", 214, 89, 180, 35},
                       {1038, L"Файл...", 222, 101, 50, 14},
                       {1041, L"Не выбран", 277, 104, 108, 8},
                       {1042, L"Ресурс", 206, 7, 285, 150},
                       {1040, L"Не установлен", 277, 66, 108, 8},
                       {1039, L"Не установлены", 278, 29, 108, 8},
                       {IDOK, L"Закрыть", 433, 161, 58, 22},
                       {16, L"?", 487, 185, 10, 9},
                       {1004, L"Разрешение", 399, 13, 86, 60},
                       {1005, L"qVGA (Low-Res)", 410, 29, 65, 16},
                       {1006, L"VGA (Hi-Res)", 410, 48, 65, 16},
                   });
}

TEST(DialogTemplatesTest, PanesAndAboutBox) {
    ExpectTemplate(IDD_SKIN_PREVIEW, L"Предпросмотр", {230, 175}, {});
    ExpectTemplate(IDD_SKIN_OUTPUT, L"Информация", {329, 98}, {{1020, L"", 7, 7, 315, 84}});
    ExpectTemplate(IDD_ABOUTBOX, L"О Vantrel", {235, 55},
                   {
                       {-1, nullptr, 11, 17, 21, 20},
                       {-1, L"Vantrel Версия 2.0", 40, 10, 119, 8},
                       {IDOK, L"Закрыть", 178, 7, 50, 16},
                   });
}

TEST(DialogTemplatesTest, StylesThePanesAndGroupsRelyOn) {
    CDialog main(IDD_VANTREL_DIALOG);
    ASSERT_TRUE(main.Create());
    HWND window = main.GetSafeHwnd();
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    // Radio buttons: not tab stops, each group starting at its first button.
    for (int radio : {1001, 1002, 1003, 1005, 1006, 1009, 1010}) {
        LONG style = StyleOf(window, radio);
        EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON) << radio;
        EXPECT_FALSE(style & WS_TABSTOP) << radio;
        EXPECT_EQ((style & WS_GROUP) != 0, radio == 1001 || radio == 1005 || radio == 1009) << radio;
    }
    EXPECT_EQ(StyleOf(window, IDOK) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    for (int twoLines : {1018, 1021}) EXPECT_TRUE(StyleOf(window, twoLines) & BS_MULTILINE) << twoLines;
    EXPECT_TRUE(StyleOf(window, 1036) & ES_AUTOHSCROLL);

    CDialog output(IDD_SKIN_OUTPUT);
    ASSERT_TRUE(output.Create(window));
    EXPECT_FALSE(IsWindowVisible(output.GetSafeHwnd())) << "not visible by template";
    LONG list = StyleOf(output.GetSafeHwnd(), IDC_OUTPUT_LIST);
    // (The list box itself drops its border and scroll-bar bits as it draws them.)
    EXPECT_EQ(list & (LBS_SORT | WS_HSCROLL), 0);
    EXPECT_EQ(list & (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP), LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP);

    CDialog about(IDD_ABOUTBOX);
    ASSERT_TRUE(about.Create());
    HWND label = GetWindow(GetWindow(about.GetSafeHwnd(), GW_CHILD), GW_HWNDNEXT);
    EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOPREFIX);
}

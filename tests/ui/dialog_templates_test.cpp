// The dialog templates, read from the resource itself (where the resource
// compiler's defaults show) and from the windows the dialog manager builds
// from them: every control's id, kind, text and place in template order.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/dialog.h"
#include "ui/resource_ids.h"

namespace {

// A control's window class and its whole style.
struct Kind {
    // In capitals, because ClassName returns its names that way and the comparison heeds case.
    const wchar_t* className;
    // Compared as a whole, so a bit that the resource compiler adds by default has to be listed
    // too.
    DWORD style;
};

// Part of every kind below.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr Kind kDefaultButton{L"BUTTON", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON};
constexpr Kind kButton{L"BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON};
// For captions with a line break in them.
constexpr Kind kTwoLineButton{L"BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE};
constexpr Kind kCentredGroup{L"BUTTON", kChild | BS_GROUPBOX | BS_CENTER};
constexpr Kind kLeftGroup{L"BUTTON", kChild | BS_GROUPBOX | BS_LEFT};
// Radio buttons are no tab stops; each group starts at its first button.
constexpr Kind kFirstRadio{L"BUTTON", kChild | WS_GROUP | BS_AUTORADIOBUTTON};
constexpr Kind kRadio{L"BUTTON", kChild | BS_AUTORADIOBUTTON};
constexpr Kind kEdit{L"EDIT", kChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL};
constexpr Kind kLabel{L"STATIC", kChild | WS_GROUP | SS_LEFT};
// Text that is too long is cut off at the edge instead of wrapping to a second line.
constexpr Kind kSingleLineLabel{L"STATIC", kChild | WS_GROUP | SS_LEFTNOWORDWRAP};
// A label that shows a chosen path draws an "&" in it as it is.
constexpr Kind kPathLabel{L"STATIC", kChild | WS_GROUP | SS_LEFTNOWORDWRAP | SS_NOPREFIX};
// Not sorted, so lines stay in the order they come; no horizontal scroll bar.
constexpr Kind kList{L"LISTBOX", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT};
constexpr Kind kIcon{L"STATIC", kChild | SS_ICON};
constexpr Kind kAboutLabel{L"STATIC", kChild | SS_LEFT | SS_NOPREFIX};
// Unlike the default button of the other dialogs, this one also starts a group.
constexpr Kind kAboutClose{L"BUTTON", kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON};

// One expected control. The lists are compared by position, so their order is part of what is
// tested.
struct Control {
    // May be -1, and more than one control of a template may have that.
    int id;
    Kind kind;
    const wchar_t* text;      // none for the icon, which shows IDR_MAINFRAME
    int x, y, width, height;  // dialog units
};

// The dialog itself; every template lies at (0, 0) in 8-point "MS Shell Dlg".
struct Frame {
    const wchar_t* caption;
    DWORD style;
    DWORD exStyle;
    // The client area, without caption and border.
    SIZE size;  // dialog units
};

// DS_SETFONT means that the font fields follow the caption in the template; ExpectTemplateResource
// reads them without asking.
constexpr DWORD kPopUpStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;

// Reads a DIALOGEX template field by field.
class TemplateReader {
public:
    // Takes the template's first byte, since AlignToDword counts from there. The memory stays the
    // caller's and has to outlive the reader.
    explicit TemplateReader(const BYTE* start) : start(start), at(start) {}

    // Copies the bytes instead of casting the pointer, so a field needs no particular alignment. T
    // has to be a plain type exactly as wide as the field, since its size is also the step to the
    // next one.
    template <class T>
    T Take() {
        T value;
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    }
    // A text, or an ordinal (0xFFFF and a number) written as "#number".
    std::wstring TakeText() {
        if (Take<WORD>() == 0xFFFF) return L"#" + std::to_wstring(Take<WORD>());
        // The word was no ordinal mark but the text's first character, or its closing zero, so it
        // is read again. An empty text thus gives an empty string and takes up one word.
        at -= sizeof(WORD);
        std::wstring text;
        for (wchar_t character; (character = Take<wchar_t>()) != L'\0';) text += character;
        return text;
    }
    void Skip(std::size_t bytes) { at += bytes; }
    // Rounds the offset up to a multiple of four: 26 becomes 29 & ~3 = 28, and 28 stays 28.
    void AlignToDword() { at = start + ((at - start + 3) & ~3); }

private:
    const BYTE* start;
    const BYTE* at;
};

// The name of a predefined class, which a template may give by ordinal.
std::wstring ClassName(std::wstring name) {
    static const wchar_t* const predefined[] = {L"BUTTON", L"EDIT", L"STATIC", L"LISTBOX"};
    // The ordinals 0x80 to 0x83 in the order of the table: "#129" is 0x81 and gives predefined[1],
    // "EDIT".
    for (int ordinal = 0x80; ordinal < 0x84; ++ordinal) {
        if (name == L"#" + std::to_wstring(ordinal)) return predefined[ordinal - 0x80];
    }
    // Window class names do not depend on case, so one given as text is brought to the form that
    // the table has.
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

// Compares the template resource with `frame` and `expected`.
void ExpectTemplateResource(UINT templateId, const Frame& frame, const std::vector<Control>& expected) {
    HINSTANCE module = CDialog::GetResourceInstance();
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    // A failed ASSERT leaves this function only; ExpectTemplate still goes on to the windows.
    ASSERT_NE(resource, nullptr) << templateId;
    // The resource belongs to the loaded module, so nothing is released here.
    TemplateReader in(static_cast<const BYTE*>(LockResource(LoadResource(module, resource))));
    // Version and signature come first. They are asserted because the position of each later field
    // depends on this layout.
    ASSERT_EQ(in.Take<WORD>(), 1) << "DIALOGEX";
    ASSERT_EQ(in.Take<WORD>(), 0xFFFF) << "DIALOGEX";
    // The reads follow the order of the fields, so a value that is of no interest has to be taken
    // as well.
    in.Take<DWORD>();  // help id
    EXPECT_EQ(in.Take<DWORD>(), frame.exStyle);
    EXPECT_EQ(in.Take<DWORD>(), frame.style);
    // Kept until the header is done, so that differences in the header are reported even when the
    // number of controls is wrong.
    const WORD count = in.Take<WORD>();
    EXPECT_EQ(in.Take<short>(), 0);
    EXPECT_EQ(in.Take<short>(), 0);
    EXPECT_EQ(in.Take<short>(), frame.size.cx);
    EXPECT_EQ(in.Take<short>(), frame.size.cy);
    EXPECT_EQ(in.TakeText(), L"") << "menu";
    EXPECT_EQ(in.TakeText(), L"") << "window class";
    EXPECT_EQ(in.TakeText(), frame.caption);
    EXPECT_EQ(in.Take<WORD>(), 8) << "point size";
    // Two bytes of weight and one byte each for italic and character set, four in all.
    in.Skip(sizeof(WORD) + 2);  // weight, italic, character set
    EXPECT_EQ(in.TakeText(), L"MS Shell Dlg");

    // Asserted, as the loop takes one control from the template for each expected one.
    ASSERT_EQ(static_cast<std::size_t>(count), expected.size());
    for (const Control& control : expected) {
        SCOPED_TRACE(testing::Message() << "template " << templateId << ", control " << control.id);
        // A control starts on a four-byte boundary, while the texts and creation data before it
        // can end between two.
        in.AlignToDword();
        in.Take<DWORD>();  // help id
        EXPECT_EQ(in.Take<DWORD>(), 0u) << "extended style";
        EXPECT_EQ(in.Take<DWORD>(), control.kind.style);
        EXPECT_EQ(in.Take<short>(), control.x);
        EXPECT_EQ(in.Take<short>(), control.y);
        EXPECT_EQ(in.Take<short>(), control.width);
        EXPECT_EQ(in.Take<short>(), control.height);
        // Stored as an unsigned 32-bit number; the cast turns 0xFFFFFFFF into the -1 of the list.
        EXPECT_EQ(static_cast<int>(in.Take<DWORD>()), control.id);
        EXPECT_EQ(ClassName(in.TakeText()), control.kind.className);
        // The icon has an ordinal in place of a text, which TakeText returns as "#" and the
        // number.
        EXPECT_EQ(in.TakeText(), control.text ? control.text : L"#" + std::to_wstring(IDR_MAINFRAME));
        // The word gives the number of bytes that follow it; for a control without such data it is
        // zero and nothing is skipped.
        in.Skip(in.Take<WORD>());  // creation data
    }
}

std::vector<HWND> ChildrenInOrder(HWND dialog) {
    std::vector<HWND> children;
    // The dialog manager creates the controls in template order and each new one goes behind its
    // siblings, so walking from the top gives that order back.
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

// Creates the template hidden and compares its windows with `frame` and
// `expected`, after the resource itself.
void ExpectTemplate(UINT templateId, const Frame& frame, const std::vector<Control>& expected) {
    ExpectTemplateResource(templateId, frame, expected);
    CDialog dialog(templateId);
    ASSERT_TRUE(dialog.Create(templateId)) << templateId;
    HWND window = dialog.GetSafeHwnd();
    EXPECT_EQ(WindowText(window), frame.caption);
    RECT client{0, 0, frame.size.cx, frame.size.cy};
    // Dialog units depend on the dialog's font, so the window itself has to convert them.
    MapDialogRect(window, &client);
    RECT actualClient;
    GetClientRect(window, &actualClient);
    EXPECT_EQ(actualClient.right, client.right) << templateId;
    EXPECT_EQ(actualClient.bottom, client.bottom) << templateId;

    std::vector<HWND> children = ChildrenInOrder(window);
    // Guards the access to children[i] below.
    ASSERT_EQ(children.size(), expected.size()) << templateId;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Control& control = expected[i];
        SCOPED_TRACE(testing::Message() << "template " << templateId << ", control " << control.id);
        HWND child = children[i];
        EXPECT_EQ(GetDlgCtrlID(child), control.id);
        // The icon has no text to compare, and a static control with SS_ICON takes its size from
        // the icon, so its place is left out.
        if (control.text == nullptr) {
            EXPECT_EQ(GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK, SS_ICON);
            // Not zero once the icon named in the template has been loaded.
            EXPECT_NE(SendMessageW(child, STM_GETICON, 0, 0), 0);
            continue;
        }
        EXPECT_EQ(WindowText(child), control.text);
        // The dialog manager converts the origin and the size each on its own.
        RECT place{control.x, control.y, control.width, control.height};
        // Right and bottom hold width and height here, not edges. Where a horizontal unit is 6/4
        // pixel, control 1018 of the main window has x 7, rounded from 10.5 to 11, and width 55,
        // from 82.5 to 83, together 94; its edge at 62 would give 93.
        MapDialogRect(window, &place);
        RECT actual;
        GetWindowRect(child, &actual);
        // From screen to client coordinates of the dialog, the two corners as two points.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, place.left);
        EXPECT_EQ(actual.top, place.top);
        EXPECT_EQ(actual.right - actual.left, place.right);
        EXPECT_EQ(actual.bottom - actual.top, place.bottom);
    }
}

}  // namespace

// The rows stand in template order, not by id. That order also forms the radio groups: a group
// runs to the next control with WS_GROUP, so the one from 1005 ends before 1009, and the group
// boxes between do not divide it.
TEST(DialogTemplatesTest, MainWindow) {
    // Visible by template, with its own taskbar button.
    ExpectTemplate(IDD_VANTREL_DIALOG, {L"Vantrel", kPopUpStyle | WS_VISIBLE, WS_EX_APPWINDOW, {277, 204}},
                   {
                       {IDOK, kDefaultButton, L"Закрыть", 129, 174, 55, 22},
                       {1000, kCentredGroup, L"Ориентация", 7, 7, 86, 60},
                       {1001, kFirstRadio, L"Портретная", 11, 18, 77, 13},
                       {1002, kRadio, L"Ландшафтная", 11, 33, 77, 13},
                       {1003, kRadio, L"Квадратный экран", 11, 48, 77, 13},
                       {1004, kCentredGroup, L"Разрешение", 99, 7, 86, 60},
                       {1005, kFirstRadio, L"qVGA (Low-Res)", 110, 23, 65, 16},
                       {1006, kRadio, L"VGA (Hi-Res)", 110, 42, 65, 16},
                       {1015, kCentredGroup, L"Исходные ресурсы", 7, 69, 85, 60},
                       {1007, kButton, L"Каталог...", 24, 84, 50, 14},
                       {1008, kButton, L"Файлы...", 24, 105, 50, 14},
                       {1013, kCentredGroup, L"Исходный ресурс (.res)", 99, 69, 86, 60},
                       {1014, kButton, L"Файл...", 117, 93, 50, 14},
                       {1018, kTwoLineButton, L"Обновить\nвид", 7, 174, 55, 22},
                       {1023, kCentredGroup, L"Файл настроек", 7, 131, 85, 37},
                       {1024, kButton, L"Загрузить", 24, 145, 50, 14},
                       {1021, kTwoLineButton, L"Создать\nскин", 68, 174, 55, 22},
                       {1034, kCentredGroup, L"Отображать", 191, 7, 79, 60},
                       {1009, kFirstRadio, L"Главное окно", 202, 22, 65, 16},
                       {1010, kRadio, L"Caller ID", 202, 41, 65, 16},
                       {1035, kCentredGroup, L"Контакт", 191, 68, 79, 128},
                       {1036, kEdit, L"", 199, 93, 63, 12},
                       {1037, kLabel, L"Имя", 200, 83, 62, 8},
                       {1038, kEdit, L"", 199, 119, 63, 12},
                       {1039, kLabel, L"Фамилия", 200, 109, 62, 8},
                       {1040, kEdit, L"", 199, 145, 63, 12},
                       {1041, kLabel, L"Компания", 200, 135, 62, 8},
                       {1042, kEdit, L"", 199, 174, 63, 12},
                       {1043, kLabel, L"Телефон", 200, 163, 62, 8},
                       {1025, kCentredGroup, L"Файл языка", 99, 131, 85, 37},
                       {1026, kButton, L"Загрузить", 117, 145, 50, 14},
                   });
}

// Not visible by template, unlike the main window. Ids are unique within one dialog only: 1035 is
// a label here and a group box there. The two buttons "Создать" differ by id and place: 1021 for
// the skin, 1019 for the resource. Only 1040 and 1041, both on the resource side, draw an "&" as
// it is.
TEST(DialogTemplatesTest, BuildDialog) {
    ExpectTemplate(IDD_SKIN_BUILD, {L"Build Skin", kPopUpStyle, 0, {498, 195}},
                   {
                       {1023, kCentredGroup, L"Файл настроек", 14, 13, 180, 37},
                       {1024, kButton, L"Файл...", 22, 26, 50, 14},
                       {1021, kButton, L"Создать", 75, 129, 58, 22},
                       {1027, kCentredGroup, L"Путь до каталога c .res файлами", 14, 51, 180, 36},
                       {1028, kButton, L"Каталог...", 22, 64, 50, 14},
                       {1031, kCentredGroup, L"Результирующий файл (.skn)", 14, 89, 180, 35},
                       {1032, kButton, L"Файл...", 22, 101, 50, 14},
                       {1029, kSingleLineLabel, L"Не установлен", 78, 29, 108, 8},
                       {1035, kSingleLineLabel, L"Не установлен", 77, 66, 108, 8},
                       {1036, kSingleLineLabel, L"Не выбран", 77, 104, 108, 8},
                       {1033, kLeftGroup, L"Скин", 7, 7, 194, 150},
                       {1025, kCentredGroup, L"Входные файлы", 214, 13, 180, 37},
                       {1026, kButton, L"Файлы...", 222, 26, 50, 14},
                       {1019, kButton, L"Создать", 322, 129, 58, 22},
                       {1030, kCentredGroup, L"Путь до каталога", 214, 51, 180, 36},
                       {1034, kButton, L"Каталог...", 222, 64, 50, 14},
                       {1037, kCentredGroup, L"Результирующий файл (.res)", 214, 89, 180, 35},
                       {1038, kButton, L"Файл...", 222, 101, 50, 14},
                       {1041, kPathLabel, L"Не выбран", 277, 104, 108, 8},
                       {1042, kLeftGroup, L"Ресурс", 206, 7, 285, 150},
                       {1040, kPathLabel, L"Не установлен", 277, 66, 108, 8},
                       {1039, kSingleLineLabel, L"Не установлены", 278, 29, 108, 8},
                       {IDOK, kDefaultButton, L"Закрыть", 433, 161, 58, 22},
                       {16, kButton, L"?", 487, 185, 10, 9},
                       {1004, kCentredGroup, L"Разрешение", 399, 13, 86, 60},
                       {1005, kFirstRadio, L"qVGA (Low-Res)", 410, 29, 65, 16},
                       {1006, kRadio, L"VGA (Hi-Res)", 410, 48, 65, 16},
                   });
}

// The empty list for the preview is a check too: the template must have no controls. In the about
// box two controls share the id -1, so only their position tells them apart.
TEST(DialogTemplatesTest, PanesAndAboutBox) {
    ExpectTemplate(IDD_SKIN_PREVIEW, {L"Предпросмотр", kPopUpStyle, 0, {230, 175}}, {});
    ExpectTemplate(IDD_SKIN_OUTPUT, {L"Информация", kPopUpStyle, 0, {329, 98}}, {{1020, kList, L"", 7, 7, 315, 84}});
    ExpectTemplate(IDD_ABOUTBOX, {L"О Vantrel", kPopUpStyle, 0, {235, 55}},
                   {
                       {-1, kIcon, nullptr, 11, 17, 21, 20},
                       {-1, kAboutLabel, L"Vantrel Версия 2.0", 40, 10, 119, 8},
                       {IDOK, kAboutClose, L"Закрыть", 178, 7, 50, 16},
                   });
}

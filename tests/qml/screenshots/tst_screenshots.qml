import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/ui/components"
import "../shared/Frames.js" as Frames

// Not a check: renders every component and every dialog kind to PNG files in the
// build folder ("screenshots/"), for a person to look at.
Rectangle {
    id: stage
    width: 1000
    height: 640
    color: "#f0f2f5"

    Component {
        id: gallery
        Rectangle {
            width: 1000
            height: 640
            color: "#f0f2f5"
            Column {
                x: 20; y: 20
                spacing: 18
                Row {
                    spacing: 16
                    IconButton { icon: 0xe61a }
                    IconButton { icon: 0xe623; selected: true }
                    IconButton { icon: 0xe6da; enable: false }
                    IconImage { icon: 0xe7b8; color: "#0052d9" }
                    LiteButton { text: "LiteButton" }
                    TitleButton { title: "TitleButton"; autoWidth: true }
                    TitleButton { title: "Disabled"; autoWidth: true; disable: true }
                    BorderIconButton { text: "0xe712"; isIcon: true; size: 16 }
                    BorderIconButton { text: "7" }
                    BorderIconButton { text: "0xe718"; isIcon: true; size: 16; enable: false }
                }
                Row {
                    spacing: 24
                    IconTextButton { icon: 0xe623; text: "删除"; size: 14; iconSize: 18 }
                    IconTextVerticalButton { icon: 0xe695; text: "上传"; size: 12 }
                    SwitchButton { text: "划词翻译"; checked: true }
                    SwitchButton { text: "Off" }
                    CheckButton { text: "记住我"; checked: true }
                    CheckButton { text: "Unchecked" }
                    PRadioButton { text: "选项一"; checked: true }
                    PRadioButton { text: "Option" }
                }
                Row {
                    spacing: 24
                    DropSelect { currentIndex: -1; textRole: "key"; valueRole: "value"
                                 model: [{ "key": "中文", "value": "zh" }] }
                    DropSelect { currentIndex: 0; textRole: "key"; valueRole: "value"
                                 model: [{ "key": "English", "value": "en" }] }
                    PinyinDropSelect { }
                    PinyinDropSelect { currentSelect: ({ "key": "繁體中文", "value": "zh-Hant" }) }
                    PasswdInput { width: 200; placeholder: "请输入密码" }
                    PasswdInput { width: 200; initValue: "secret"; canPlain: true; error: true }
                }
                Row {
                    spacing: 24
                    PTextArea { width: 260; height: 90; text: "PTextArea 文本区域\n第二行 Second line"
                                background: Rectangle { border.color: "#dcdfe6" } }
                    Column {
                        spacing: 8
                        SmartSelectTextRow { width: 260; text: "SmartSelectTextRow 可选中的文字"; font.pixelSize: 14
                                             Component.onCompleted: select(0, 9) }
                        PageSeparator { pageCount: 20 }
                    }
                    RectLoading { running: true; width: 120; height: 120 }
                }
                Row {
                    spacing: 24
                    Calendar { width: 320; height: 280; curDate: 20230215; startLimit: 20230205; endLimit: 20230225 }
                    Menu {
                        id: menu
                        PMenuItem { text: "PMenuItem" }
                        PMenuSeparator {}
                        PMenuItem { text: "Disabled"; enabled: false }
                    }
                    Item {
                        width: 200; height: 150
                        HUDLoading { title: "HUDLoading" }
                    }
                }
            }
        }
    }

    Component {
        id: questionComponent
        QuestionWindow {}
    }
    Component {
        id: liteComponent
        QuestionWindowLite { showTime: 60000 }
    }

    Component {
        id: pickerComponent
        PinyinDropSelect { x: 60; y: 20; popWidth: 880; popHeight: 320 }
    }

    TestCase {
        id: tc
        name: "Screenshots"
        when: windowShown

        function save(name) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            Frames.finished(tc, stage)
            var image = grabImage(stage)
            image.save($screenshotDir + "/" + name + ".png")
        }

        function test_components() {
            var g = createTemporaryObject(gallery, stage)
            save("components")
        }

        function test_pinyinPopup() {
            var picker = createTemporaryObject(pickerComponent, stage)
            picker.modal = {
                "pre": [{ "key": "中文", "value": "zh" }, { "key": "英语", "value": "en" }, { "key": "日语", "value": "ja" }],
                "py": [{ "py": "A", "datas": [{ "key": "阿拉伯语", "value": "ar" }] },
                       { "py": "D", "datas": [{ "key": "德语", "value": "de" }] },
                       { "py": "E", "datas": [{ "key": "俄语", "value": "ru" }] },
                       { "py": "F", "datas": [{ "key": "法语", "value": "fr" }, { "key": "芬兰语", "value": "fi" }] },
                       { "py": "H", "datas": [{ "key": "韩语", "value": "ko" }, { "key": "荷兰语", "value": "nl" }] },
                       { "py": "X", "datas": [{ "key": "西班牙语", "value": "es" }, { "key": "希腊语", "value": "el" }] }]
            }
            picker.currentSelect = { "key": "法语", "value": "fr" }
            mouseClick(picker)
            tryCompare(picker, "opened", true)
            save("pinyindropselect")
            keyClick(Qt.Key_Escape)
        }

        function test_dialogs_data() {
            var title = "划词翻译无法开启"
            var message = "X 服务器未提供 RECORD 扩展，划词翻译需要借助它感知鼠标选中的文字。"
                        + "在 Wayland 会话中，划词翻译只能用于经由 XWayland 运行的程序。"
            return [
                { tag: "question-error", type: "error", cancel: "", title: title, message: message },
                { tag: "question-warning", type: "warning", cancel: "", title: title, message: message },
                { tag: "question-warning-en", type: "warning", cancel: "", sure: "OK",
                  title: "Select and Translate cannot be turned on",
                  message: "The X server does not offer the RECORD extension, which Select and Translate needs to "
                         + "notice text selected with the mouse. In a Wayland session, Select and Translate works "
                         + "only with applications that run through XWayland." },
                { tag: "question-warning-data-en", type: "warning", cancel: "", sure: "OK",
                  title: "Local data cannot be saved",
                  message: "The database file is read-only; settings and history of this run will not be kept, "
                         + "and the last run's history cannot be removed: "
                         + "/home/someone/.local/share/Glossamer/Glossamer.db" },
                { tag: "question-warning-data", type: "warning", cancel: "", title: "本地数据无法保存",
                  message: "数据库文件是只读的；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除："
                         + "/home/someone/.local/share/Glossamer/Glossamer.db" },
                { tag: "question-info", type: "info", cancel: "", title: title, message: message },
                { tag: "question-ask", type: "ask", cancel: "取消", title: "快捷键冲突：[划词翻译-开启]",
                  message: "可能会影响正常使用，是否重新设置？<font color='#0052d9'><b>[前往设置]</b></font>" },
            ]
        }

        function test_dialogs(data) {
            var p = createTemporaryObject(questionComponent, stage, {
                "title": data.title, "message": data.message,
                "type": data.type, "sureBtnText": data.sure || "确定", "cancelBtnText": data.cancel })
            p.open()
            tryCompare(p, "opened", true)
            save("dialog-" + data.tag)
            p.close()
        }

        function test_lite_data() {
            return [
                { tag: "warning" }, { tag: "error" }, { tag: "info" }, { tag: "ask" },
            ]
        }

        function test_lite(data) {
            var p = createTemporaryObject(liteComponent, stage, {
                "title": "网络异常", "message": "请检查网络后重试 (" + data.tag + ")", "type": data.tag })
            p.open()
            tryCompare(p, "opened", true)
            save("lite-" + data.tag)
            p.close()
        }
    }
}

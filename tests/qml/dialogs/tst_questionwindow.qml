import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/ui/components"

Item {
    id: top
    width: 1000
    height: 700

    Component {
        id: questionComponent
        QuestionWindow {}
    }
    Component {
        id: liteComponent
        QuestionWindowLite {}
    }

    // Lays a text out the way a reader expects: between words, and between CJK
    // characters, which have no spaces.
    Text {
        id: reference
        visible: false
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        font.family: $mainfont
    }

    SignalSpy { id: sureSpy; signalName: "sureTap" }
    SignalSpy { id: cancelSpy; signalName: "cancelTap" }
    SignalSpy { id: stateSure; target: $state; signalName: "windowHudSureTap" }
    SignalSpy { id: stateCancel; target: $state; signalName: "windowHudCancelTap" }

    TestCase {
        id: tc
        name: "QuestionWindow"
        when: windowShown

        function init() {
            sureSpy.clear(); cancelSpy.clear(); stateSure.clear(); stateCancel.clear()
        }

        function openQuestion(props) {
            var popup = createTemporaryObject(questionComponent, top, props)
            verify(popup)
            sureSpy.target = popup
            cancelSpy.target = popup
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        function find(popup, name) {
            var item = findChild(popup.contentItem, name)
            verify(item, name)
            return item
        }

        // How the dialog was closed, and which answer that must give with and
        // without a second button.
        function test_answers_data() {
            return [
                { tag: "sure button", how: "sure", cancelText: "取消", expect: "sure" },
                { tag: "cancel button", how: "cancel", cancelText: "取消", expect: "cancel" },
                { tag: "Enter with two buttons", how: "enter", cancelText: "取消", expect: "sure" },
                { tag: "Return with two buttons", how: "return", cancelText: "取消", expect: "sure" },
                { tag: "Return with one button", how: "return", cancelText: "", expect: "sure" },
                { tag: "Escape with two buttons", how: "escape", cancelText: "取消", expect: "cancel" },
                { tag: "Escape with one button", how: "escape", cancelText: "", expect: "sure" },
                { tag: "close icon with two buttons", how: "icon", cancelText: "取消", expect: "cancel" },
                { tag: "close icon with one button", how: "icon", cancelText: "", expect: "sure" },
                { tag: "press outside, one button", how: "outside", cancelText: "", expect: "sure" },
                { tag: "closed by code, two buttons", how: "code", cancelText: "取消", expect: "cancel" },
            ]
        }

        function test_answers(data) {
            var popup = openQuestion({ "title": "T", "message": "M", "cancelBtnText": data.cancelText,
                                       "hudTag": 41 })
            if (data.how === "sure")
                mouseClick(find(popup, "sureButton"))
            else if (data.how === "cancel")
                mouseClick(find(popup, "cancelButton"))
            else if (data.how === "enter")
                keyClick(Qt.Key_Enter)
            else if (data.how === "return")
                keyClick(Qt.Key_Return)
            else if (data.how === "escape")
                keyClick(Qt.Key_Escape)
            else if (data.how === "icon")
                mouseClick(find(popup, "closeIcon"))
            else if (data.how === "outside")
                mouseClick(top, 5, 5)
            else
                popup.close()
            tryCompare(popup, "visible", false)
            // A later close (e.g. by the watcher) must not answer again.
            popup.open()
            popup.close()
            var sure = data.expect === "sure"
            compare(sureSpy.count, sure ? 1 : 0)
            compare(cancelSpy.count, sure ? 0 : 1)
            compare(stateSure.count, sure ? 1 : 0)
            compare(stateCancel.count, sure ? 0 : 1)
            compare((sure ? stateSure : stateCancel).signalArguments[0][0], 41)
        }

        function test_withoutTagStateHearsNothing() {
            var popup = openQuestion({ "title": "T" })
            compare(popup.hudTag, -1)
            mouseClick(find(popup, "sureButton"))
            tryCompare(popup, "visible", false)
            compare(sureSpy.count, 1)
            compare(stateSure.count + stateCancel.count, 0)
        }

        function test_defaultsAndLayout() {
            var popup = openQuestion({ "title": "T" })
            compare(popup.type, "warning")
            compare(popup.sureBtnText, "好的")
            compare(popup.cancelBtnText, "")
            compare(popup.autoDestroy, false)
            verify(popup.modal)
            compare(find(popup, "cancelButton").visible, false)
            compare(find(popup, "dialogMessage").visible, false)
            popup.message = "M"
            compare(find(popup, "dialogMessage").visible, true)
        }

        function test_icon_data() {
            return [
                { tag: "error", type: "error", source: "qrc:/assets/error.png" },
                { tag: "warning", type: "warning", source: "qrc:/assets/warning.png" },
                { tag: "info", type: "info", source: "qrc:/assets/info.png" },
                { tag: "ask", type: "ask", source: "qrc:/assets/question.png" },
                { tag: "unknown", type: "other", source: "qrc:/assets/question.png" },
            ]
        }

        function test_icon(data) {
            var popup = openQuestion({ "title": "T", "type": data.type })
            var icon = find(popup, "dialogIcon")
            compare(String(icon.source), data.source)
            tryCompare(icon, "status", Image.Ready)
        }

        // 40 % of the window, between 250 and 500, whatever the length of the words; wider
        // only for a word or the buttons that cannot be narrower; never wider than the
        // window less 20 at each side.
        function test_widthIsTheWindowsShare_data() {
            var longWords = "Restarting Glossamer is required before the new language setting can take effect; save your work first"
            var oneWord = "Supercalifragilisticexpialidocious-and-some-more-letters-that-make-a-single-long-word"
            return [
                { tag: "short words, wide window: 40 %", window: 1000, message: "OK?", expect: function(w) { return w === 400 } },
                { tag: "many words, wide window: still 40 %", window: 1000, message: longWords,
                  expect: function(w) { return w === 400 } },
                { tag: "very wide window: 500", window: 1500, message: longWords, expect: function(w) { return w === 500 } },
                { tag: "narrow window: 250", window: 500, message: longWords, expect: function(w) { return w === 250 } },
                { tag: "narrower than 250 and its margins: the window less 40", window: 280, message: "OK?",
                  expect: function(w) { return w === 240 } },
                { tag: "a word longer than 40 %: wider", window: 700, message: oneWord,
                  expect: function(w) { return w > 280 && w <= 660 } },
                { tag: "a word longer than the window: the window less 40", window: 400, message: oneWord,
                  expect: function(w) { return w === 360 } },
            ]
        }

        function test_widthIsTheWindowsShare(data) {
            top.width = data.window
            tryCompare(top.parent, "width", data.window, 10000)
            var q = createTemporaryObject(questionComponent, top, { "title": "T", "message": data.message })
            var l = createTemporaryObject(liteComponent, top, { "title": "T", "message": data.message })
            verify(data.expect(q.width), "question " + q.width)
            verify(data.expect(l.width), "tip " + l.width)
            top.width = 1000
            tryCompare(top.parent, "width", 1000, 10000)
        }

        // A long word is not broken where the window leaves room for it: the dialog
        // widens until the word fits its line.
        function test_longWordKeepsItsLine() {
            top.width = 700
            tryCompare(top.parent, "width", 700, 10000)
            var popup = tc.openQuestion({ "title": "T", "message": "Remove QuarterlyTranslationReportOfTheWholeTeamWithEveryFigure.docx now?" })
            var message = tc.find(popup, "dialogMessage")
            verify(popup.width > 280, "wider than 40 %: " + popup.width)
            verify(message.contentWidth <= message.width + 0.5, "the word fits its line")
            compare(message.lineCount, 3)
            popup.close()
            top.width = 1000
            tryCompare(top.parent, "width", 1000, 10000)
        }

        // Wider than 40 % where the buttons need it.
        function test_buttonsWidenTheDialog() {
            top.width = 600
            tryCompare(top.parent, "width", 600, 10000)
            var popup = tc.openQuestion({ "title": "T", "sureBtnText": "Transfer to the administrator",
                                          "cancelBtnText": "Keep the role" })
            var sure = tc.find(popup, "sureButton")
            var cancel = tc.find(popup, "cancelButton")
            verify(popup.width > 250, "wider than 40 %: " + popup.width)
            verify(cancel.mapToItem(popup.contentItem, 0, 0).x >= 0, "the second button starts inside")
            verify(sure.mapToItem(popup.contentItem, sure.width, 0).x <= popup.width, "the first ends inside")
            popup.close()
            top.width = 1000
            tryCompare(top.parent, "width", 1000, 10000)
        }

        function test_autoDestroy() {
            var popup = questionComponent.createObject(top, { "title": "T", "autoDestroy": true })
            var destroyed = false
            popup.Component.destruction.connect(function() { destroyed = true })
            popup.open()
            tryCompare(popup, "opened", true)
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return destroyed })
        }

        function test_markupFromServerIsShownAsText() {
            var popup = openQuestion({ "title": "<b>A</b> <img src='http://127.0.0.1:1/x.png'>",
                                       "message": "<a href='x'>y</a> & <font color='#0052d9'>z</font>" })
            var title = find(popup, "dialogTitle")
            var message = find(popup, "dialogMessage")
            compare(title.text, "<b>A</b> &lt;img src='http://127.0.0.1:1/x.png'&gt;")
            compare(message.text, "&lt;a href='x'&gt;y&lt;/a&gt; &amp; <font color='#0052d9'>z</font>")
        }

        // The delete questions put what goes and the warning on lines of their own; in the
        // widest dialog (a window of 1250 or more) the text is short enough for one line each.
        function test_deleteQuestionKeepsItsLineBreak_data() {
            return [
                { tag: "document", message: "文件：a&lt;b&gt;.txt（2026-12-14 10:00:00）\n删除后不可恢复",
                  first: "文件：a<b>.txt（2026-12-14 10:00:00）" },
                { tag: "base", message: "确定删除术语库“glossary”吗？\n删除后不可恢复", first: "确定删除术语库“glossary”吗？" },
                { tag: "Windows line end", message: "the longer line\r\nend", first: "the longer line" },
            ]
        }
        function test_deleteQuestionKeepsItsLineBreak(data) {
            top.width = 1250
            tryCompare(top.parent, "width", 1250, 10000)
            var popup = openQuestion({ "title": "确认删除该文件吗？", "message": data.message, "cancelBtnText": "取消" })
            var message = find(popup, "dialogMessage")
            compare(message.lineCount, 2)
            // The first line holds the whole first part, as typed.
            reference.width = message.width
            reference.font.pixelSize = message.font.pixelSize
            reference.font.bold = false
            reference.text = data.first.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            compare(reference.lineCount, 1)
            // The wider line is the first: its width says that the name was shown as typed.
            verify(Math.abs(message.contentWidth - reference.contentWidth) < 1,
                   message.contentWidth + " against " + reference.contentWidth)
            popup.close()
            top.width = 1000
            tryCompare(top.parent, "width", 1000, 10000)
        }
    }

    TestCase {
        name: "QuestionWindowLite"
        when: windowShown

        function init() {
            sureSpy.clear(); stateSure.clear(); stateCancel.clear()
        }

        function openLite(props) {
            var popup = createTemporaryObject(liteComponent, top, props)
            verify(popup)
            sureSpy.target = popup
            popup.open()
            return popup
        }

        function test_answersSureOnceAfterItsTime() {
            var popup = openLite({ "title": "T", "hudTag": 7 })
            compare(popup.type, "info")
            verify(!popup.modal)
            verify(!popup.focus)
            // Its time runs from the end of its enter transition. The answer is timed
            // from there: a busy machine can only make it later, never sooner.
            verify(!popup.opened)
            var openedAt = 0
            popup.openedChanged.connect(function() { if (popup.opened && !openedAt) openedAt = Date.now() })
            var answeredAt = 0
            popup.sureTap.connect(function() { if (!answeredAt) answeredAt = Date.now() })
            tryCompare(popup, "visible", false, 10000)
            verify(openedAt > 0, "the tip opened before it closed")
            // Qt's coarse timers may fire up to 5% early.
            verify(answeredAt - openedAt >= 0.9 * popup.showTime,
                   "answered " + (answeredAt - openedAt) + " ms after it opened, its time is " + popup.showTime)
            compare(sureSpy.count, 1)
            compare(stateSure.count, 1)
            compare(stateSure.signalArguments[0][0], 7)
            compare(stateCancel.count, 0)
        }

        function test_closeIconAnswersAtOnceAndOnlyOnce() {
            var popup = openLite({ "title": "T", "hudTag": 8 })
            tryCompare(popup, "opened", true)
            mouseClick(findChild(popup.contentItem, "closeIcon"))
            compare(sureSpy.count, 1)
            compare(stateSure.count, 1)
            // A second tip opened after it, with a longer time and no tag of its own:
            // when it closes by itself, the first one's time is long over.
            var marker = createTemporaryObject(liteComponent, top, { "title": "M", "showTime": popup.showTime * 1.2 })
            var markerDone = false
            marker.sureTap.connect(function() { markerDone = true })
            marker.open()
            tryVerify(function() { return markerDone }, 10000, "the second tip closes by itself")
            compare(sureSpy.count, 1)
            compare(stateSure.count, 1)
        }

        function test_ignoresEscapeAndOutsidePresses() {
            var popup = openLite({ "title": "T", "showTime": 60000 })
            tryCompare(popup, "opened", true)
            keyClick(Qt.Key_Escape)
            mouseClick(top, 5, 5)
            verify(popup.visible)
            compare(sureSpy.count, 0)
        }

        function test_colours_data() {
            return [
                { tag: "warning", type: "warning", color: "#e6a23c" },
                { tag: "error", type: "error", color: "#f56c6c" },
                { tag: "info", type: "info", color: "#67c23a" },
                { tag: "ask", type: "ask", color: "#909399" },
            ]
        }

        function test_colours(data) {
            var popup = openLite({ "title": "T", "type": data.type, "showTime": 60000 })
            compare(String(popup.background.color), data.color)
            tryCompare(popup, "y", 64)
            compare(popup.x, (top.width - popup.width) / 2)
        }

        // A narrow dialog (the smallest, 250 wide, in a window of 290) wraps its title and
        // message at word boundaries in English and between characters in Chinese, never
        // past its width.
        function test_textWrapsBetweenWords_data() {
            return [
                { tag: "English", title: "Restarting Glossamer is required",
                  message: "Restarting Glossamer is required before the new language setting can take effect; nothing is recoverable." },
                { tag: "Chinese", title: "更改语言需要重新启动",
                  message: "更改语言需要重新启动Glossamer才能生效，未保存的内容将无法恢复，请先保存您的翻译结果。" },
            ]
        }

        function test_textWrapsBetweenWords(data) {
            top.width = 290
            tryCompare(top.parent, "width", 290, 10000)
            var popup = tc.openQuestion({ "title": data.title, "message": data.message })
            var parts = [tc.find(popup, "dialogTitle"), tc.find(popup, "dialogMessage")]
            for (var i = 0; i < parts.length; ++i) {
                var shown = parts[i]
                verify(shown.lineCount > 1, shown.objectName + " wraps")
                verify(shown.contentWidth <= shown.width + 0.5, shown.objectName + " stays within its width")
                reference.width = shown.width
                reference.font.pixelSize = shown.font.pixelSize
                reference.font.bold = shown.font.bold
                reference.text = shown.text
                compare(shown.lineCount, reference.lineCount, shown.objectName + " breaks where words end")
            }
            popup.close()
            top.width = 1000
        }
    }
}

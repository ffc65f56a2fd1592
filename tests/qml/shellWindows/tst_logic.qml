import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components/WindowSizing.js" as WindowSizing
import "qrc:/ui/settingWindow/SettingLogic.js" as SettingLogic

TestCase {
    name: "ShellWindowLogic"

    function test_sizes_data() {
        return [
            { tag: "setting, small desktop", rule: "setting", a: 1440, b: 875, xs: 1, ys: 1, w: 540, h: 405 },
            { tag: "setting, wide desktop", rule: "setting", a: 3000, b: 2000, xs: 1, ys: 1, w: 720, h: 540 },
            { tag: "setting, above the upper width", rule: "setting", a: 6000, b: 4000, xs: 1, ys: 1, w: 1200, h: 900 },
            // Too low a work area: the settings' fall-back is 2:1, wider than the window's 4:3.
            { tag: "setting, low desktop", rule: "setting", a: 2560, b: 400, xs: 1, ys: 1, w: 480, h: 240 },
            { tag: "setting, scaled", rule: "setting", a: 1440, b: 875, xs: 0.5, ys: 0.5, w: 432, h: 324 },
            { tag: "about", rule: "about", a: 1440, b: 875, xs: 1, ys: 1, w: 540, h: 324 },
            { tag: "about, low desktop", rule: "about", a: 5000, b: 500, xs: 1, ys: 1, w: 750, h: 450 },
            { tag: "update status", rule: "updateStatus", a: 1440, b: 875, xs: 1, ys: 1, w: 500, h: 250 },
            { tag: "update newer", rule: "updateNewer", a: 1440, b: 875, xs: 1, ys: 1, w: 512, h: 288 },
            { tag: "update newer, 4K", rule: "updateNewer", a: 3840, b: 2160, xs: 1, ys: 1, w: 921, h: 518 },
            // A tiny area: never below the least room a window is given, 320 by 240.
            { tag: "about, tiny area", rule: "about", a: 200, b: 100, xs: 0.8, ys: 0.8, w: 320, h: 240 },
            { tag: "setting, tiny area", rule: "setting", a: 200, b: 100, xs: 0.8, ys: 0.8, w: 320, h: 240 },
            { tag: "update status, tiny area", rule: "updateStatus", a: 300, b: 200, xs: 1, ys: 1, w: 320, h: 240 },
            // Only the side that falls short is raised.
            { tag: "about, low area", rule: "about", a: 1000, b: 250, xs: 1, ys: 1, w: 375, h: 240 },
        ]
    }

    function test_sizes(data) {
        var size = WindowSizing.size(WindowSizing[data.rule], data.a, data.b, data.xs, data.ys)
        compare(size.width, data.w)
        compare(size.height, data.h)
    }

    // The settings' label column: 80 + 100 * xScale, wider only for a longer label (which
    // keeps a margin of 20 at its left).
    function test_labelColumn_data() {
        return [
            { tag: "short labels", xs: 1, longest: 60, width: 180 },
            { tag: "short labels, scaled", xs: 0.5, longest: 60, width: 130 },
            { tag: "a label that just fits", xs: 1, longest: 160, width: 180 },
            { tag: "a longer label", xs: 1, longest: 190.4, width: 211 },
            { tag: "a longer label, scaled", xs: 0.6, longest: 150, width: 170 },
        ]
    }

    function test_labelColumn(data) {
        compare(SettingLogic.labelColumn(data.xs, data.longest), data.width)
    }

    function test_hotkeySelection_data() {
        return [
            { tag: "ctrl+super", display: "Ctrl+Super+O", modifier: 5, key: "O" },
            { tag: "ctrl+shift", display: "Ctrl+Shift+F12", modifier: 4, key: "F12" },
            { tag: "super digit", display: "Super+7", modifier: 2, key: "7" },
            { tag: "alt", display: "Alt+Q", modifier: 1, key: "Q" },
            { tag: "ctrl+alt", display: "Ctrl+Alt+T", modifier: 3, key: "T" },
            { tag: "unknown modifier", display: "Shift+Super+Q", modifier: 0, key: "Q" },
            { tag: "one part", display: "Q", modifier: 0, key: "A" },
            { tag: "empty", display: "", modifier: 0, key: "A" },
        ]
    }

    function test_hotkeySelection(data) {
        var selection = SettingLogic.hotkeySelection(data.display)
        compare(selection.modifier, data.modifier)
        compare(SettingLogic.keys[selection.key], data.key)
    }

    // What a choice shows once in force is what selects it again.
    function test_hotkeyDisplayRoundTrip() {
        for (var m = 0; m < SettingLogic.modifiers.length; ++m) {
            var selection = SettingLogic.hotkeySelection(SettingLogic.hotkeyDisplay(m, "f5"))
            compare(selection.modifier, m)
            compare(SettingLogic.keys[selection.key], "F5")
        }
    }

    function test_choices() {
        compare(SettingLogic.keys.length, 48)
        compare(SettingLogic.distanceIndex(4), 0)
        compare(SettingLogic.distanceIndex(undefined), 1)
        compare(SettingLogic.distanceIndex(12), 2)
        compare(SettingLogic.distanceIndex(5), 1)
        compare(SettingLogic.cornerIndex("lefbottom"), 3)
        compare(SettingLogic.cornerIndex("nowhere"), 0)
        compare(SettingLogic.choices(SettingLogic.distances, ["n", "f", "ff"]),
                [{ text: "n", value: "near" }, { text: "f", value: "far" }, { text: "ff", value: "far2" }])
        compare(SettingLogic.choices(SettingLogic.corners, ["a", "b", "c", "d"])[3], { text: "d", value: "lefbottom" })
        compare(SettingLogic.fontLevel({ level: 2 }), 2)
        compare(SettingLogic.fontLevel({ level: "x" }), 0)
        compare(SettingLogic.fontLevel(undefined), 0)
    }
}

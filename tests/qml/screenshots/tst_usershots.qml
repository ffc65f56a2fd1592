import QtQuick 2.15
import QtTest 1.15
import "../shared"
import "qrc:/ui/pages/main"
import "../shared/Frames.js" as Frames

// Not a check: the user page with a workgroup, its cost records, the password change
// and each pop-up in PNG files under the build folder ("screenshots/"), in Chinese and
// in English.
Rectangle {
    id: stage
    width: 1280
    height: 720
    color: "white"

    Component {
        id: mainComponent
        MainPage {}
    }

    readonly property var groups: ({
        "me1": { "name": "我自己", "type": "$myself", "id": "me1" },
        "g1": { "name": "Translation Team", "type": "pre", "balance": 1280.5, "selfAdmin": true, "adminId": "u1",
                "members": [{ "id": "u1", "name": "alice", "self": true, "admin": true },
                            { "id": "u2", "name": "bob", "self": false, "admin": false },
                            { "id": "u3", "name": "carl", "self": false, "admin": false }],
                "ips": ["10.0.0.1", "192.168.1.20"] },
        "g2": { "name": "Docs", "type": "month", "balance": 0.004, "selfAdmin": false, "adminId": "u9",
                "members": [], "ips": [] }
    })

    ShownTestCase {
        id: tc
        name: "UserScreenshots"

        function useLanguage(code) {
            $state.language = code
            verify($testTranslator.use(code))
        }

        function init() {
            $testAccount.set({ "name": "alice", "email": "alice@example.org", "balance": 56.78,
                               "chargeType": "pre", "token": "sk7Q" + "a1b2c3d4".repeat(7) + "Zx9w",
                               "defaultWorkgroup": "g1", "loginType": 0 })
            $state.workgroupInfo = stage.groups
            $state.workgroupCurId = "g1"
            $state.retcode = 0
        }

        function cleanup() {
            if ($state.language !== "zh")
                useLanguage("zh")
            $state.retcode = 0
            $state.mainCurPage = ""
            $testAccount.clear()
            $testAccount.setBillHistory([])
        }

        function save(name) {
            if ($screenshotDir === "")
                skip("GLOSSAMER_SCREENSHOT_DIR is not set")
            Frames.finished(tc, stage)
            grabImage(stage).save($screenshotDir + "/" + name + ".png")
        }

        function userPage() {
            $state.mainCurPage = "userPage"
            var main = createTemporaryObject(mainComponent, stage)
            verify(main)
            var loader = findChild(main, "mainPageLoader")
            tryVerify(function() { return loader.item !== null })
            Frames.drawn(tc, stage)
            return loader.item
        }

        function languages() {
            return [ { tag: "zh", lang: "zh" }, { tag: "en", lang: "en" } ]
        }

        function test_pages_data() { return languages() }

        function test_pages(data) {
            useLanguage(data.lang)
            var page = userPage()
            save("user-info-" + data.tag)
            page.subPage.workgroup.showIpMem = true
            save("user-info-ips-" + data.tag)

            page.curPage = "bill"
            $testAccount.setBillHistory([{ "time": "2026-12-08", "cost": 12.5 },
                                         { "time": "2026-12-09", "cost": 1000000 },
                                         { "time": "2026-12-10", "cost": 0.0042 }])
            save("user-bill-" + data.tag)

            page.curPage = "changePsw"
            save("user-password-" + data.tag)
            $state.retcode = 200
            save("user-password-done-" + data.tag)
        }

        function test_pops_data() {
            var rows = []
            var kinds = ["default", "bindEmail", "addGroup", "addMember", "addIp"]
            for (var i = 0; i < kinds.length; ++i) {
                rows.push({ tag: kinds[i] + "-zh", lang: "zh", kind: kinds[i] })
                rows.push({ tag: kinds[i] + "-en", lang: "en", kind: kinds[i] })
            }
            return rows
        }

        function test_pops(data) {
            useLanguage(data.lang)
            var page = userPage()
            var info = page.subPage
            var pop = { "default": info.defaultPop, "bindEmail": info.bindEmailPop, "addGroup": info.addGroupPop,
                        "addMember": info.addMemPop, "addIp": info.addMemPop }[data.kind]
            pop.open()
            tryCompare(pop, "opened", true)
            var content = pop.contentItem
            if (data.kind === "bindEmail") {
                findChild(content, "emailInput").setValue("alice@")
                findChild(content, "codeInput").setValue("123456")
            } else if (data.kind === "addGroup") {
                findChild(content, "groupNameInput").setValue("abc")
            } else if (data.kind === "addMember") {
                findChild(content, "memberTypeChoice").currentIndex = 0
                findChild(content, "memberNameInput").setValue("dave")
            } else if (data.kind === "addIp") {
                findChild(content, "memberTypeChoice").currentIndex = 1
                findChild(content, "ipInput").setValue("10.0.0.300")
            }
            save("user-pop-" + data.tag)
            pop.close()
            tryCompare(pop, "visible", false)
            var typeChoice = findChild(content, "memberTypeChoice")
            if (typeChoice)
                typeChoice.currentIndex = 0
        }
    }
}

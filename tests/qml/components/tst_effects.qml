import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components"
import "../shared/Frames.js" as Frames

Rectangle {
    id: top
    width: 300
    height: 300
    color: "#ffffff"

    Component { id: loading; HUDLoading { title: "Loading" } }
    Component { id: roundImage; RoundImage { width: 80; height: 80 } }

    // Runs under both scene graphs: shadows and masks are made only where shaders run.
    TestCase {
        id: tc
        name: "Effects"
        when: windowShown

        readonly property bool shaders: GraphicsInfo.shaderType !== GraphicsInfo.UnknownShadingLanguage

        // Every graphical effect is built from ShaderEffect and ShaderEffectSource items.
        function effectItems(item) {
            var found = []
            var pending = [item]
            while (pending.length > 0) {
                var next = pending.pop()
                var name = String(next)
                if (name.indexOf("QQuickShaderEffect") === 0)
                    found.push(name)
                for (var i = 0; i < next.children.length; ++i)
                    pending.push(next.children[i])
            }
            return found
        }

        function test_effectsOnlyWhereShadersRun_data() {
            return [
                { tag: "loading box shadow", component: loading, picture: "" },
                { tag: "round picture mask", component: roundImage, picture: "opaque-wide.png" },
            ]
        }

        function test_effectsOnlyWhereShadersRun(data) {
            var item = createTemporaryObject(data.component, top)
            if (data.picture !== "") {
                item.source = Qt.resolvedUrl(data.picture)
                tryCompare(item, "status", Image.Ready)
            }
            Frames.drawn(tc, top)
            if (shaders)
                tryVerify(function() { return effectItems(item).length > 0 }, 10000, "the effect is made")
            else
                compare(effectItems(item), [])
        }
    }
}

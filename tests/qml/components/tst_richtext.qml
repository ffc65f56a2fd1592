import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/components/RichText.js" as RichText

TestCase {
    name: "RichText"

    function test_escape() {
        compare(RichText.escapeHtml("<b>&\"x\"</b>"), "&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;")
        compare(RichText.escapeHtml(undefined), "")
        compare(RichText.escapeHtml(12), "12")
    }

    function test_sanitize_data() {
        return [
            { tag: "plain", in: "a < b && c > d", out: "a &lt; b &amp;&amp; c &gt; d" },
            { tag: "own markup kept", in: "x<b>y</b><br><font color='#0052d9'>z</font><i>w</i>",
              out: "x<b>y</b><br><font color='#0052d9'>z</font><i>w</i>" },
            { tag: "colour without quotes", in: "<font color=#333333>a</font>", out: "<font color=#333333>a</font>" },
            { tag: "image", in: "<img src=\"http://h/x.png\">", out: "&lt;img src=&quot;http://h/x.png&quot;&gt;" },
            { tag: "link", in: "<a href='u'>t</a>", out: "&lt;a href='u'&gt;t&lt;/a&gt;" },
            { tag: "bold with an attribute", in: "<b onclick='x'>t</b>", out: "&lt;b onclick='x'&gt;t</b>" },
            { tag: "font with another attribute", in: "<font size=9>t</font>", out: "&lt;font size=9&gt;t</font>" },
            { tag: "already escaped text stays escaped once", in: "&lt;img&gt; &amp;", out: "&lt;img&gt; &amp;" },
            { tag: "unknown entity", in: "&#39;&copy;", out: "&amp;#39;&amp;copy;" },
            { tag: "unclosed tag", in: "<b", out: "&lt;b" },
            { tag: "line breaks kept", in: "a\nb\r\nc\r<d>", out: "a<br>b<br>c<br>&lt;d&gt;" },
        ]
    }

    function test_sanitize(data) {
        compare(RichText.sanitize(data.in), data.out)
    }
}

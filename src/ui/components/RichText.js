.pragma library

// Plain text made safe to place inside rich text (styled text knows only the named
// entities lt, gt, amp, quot and nbsp, so nothing else is produced).
function escapeHtml(text) {
    return String(text === undefined || text === null ? "" : text)
        .replace(/&/g, "&amp;")
        .replace(/</g, "&lt;")
        .replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;");
}

// Keeps the little markup the program itself writes into dialogs (bold, italic, line
// breaks, coloured font) and shows everything else as text, so a server message
// that reaches a dialog cannot load images, add links or change the layout. A line
// break in the text stays one: styled text would fold it into a space.
var allowedTag = /^<(\/?)(b|i|br|font)(\s+color\s*=\s*(?:'#[0-9a-fA-F]{3,8}'|"#[0-9a-fA-F]{3,8}"|#[0-9a-fA-F]{3,8}))?\s*\/?>$/i;

function sanitize(text) {
    var s = String(text === undefined || text === null ? "" : text);
    var out = "";
    var re = /<[^<>]*>|&(?:lt|gt|amp|quot|nbsp);|[<>&"]/g;
    var last = 0;
    var m;
    while ((m = re.exec(s)) !== null) {
        out += s.substring(last, m.index);
        var tok = m[0];
        var t = allowedTag.exec(tok);
        if (t && (t[3] === undefined || t[2].toLowerCase() === "font") && !(t[1] && t[3]))
            out += tok;
        else if (tok.charAt(0) === "&" && tok.length > 1)
            out += tok;
        else
            out += escapeHtml(tok);
        last = m.index + tok.length;
    }
    return (out + s.substring(last)).replace(/\r\n|\r|\n/g, "<br>");
}

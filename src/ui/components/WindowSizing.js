.pragma library

// Size rules of the shell's dialog windows. A rule gives the base size as fractions of
// the work-area width A, the sizes used below the lower and above the upper width, the
// fall-back as fractions of the work-area height B (used when the height reaches B;
// each keeps its window's aspect ratio, except the settings', which turns from 4:3 to
// 2:1), and the share of the size that the window scales do not touch. No rule gives
// less than the least room the controller gives a window (320 by 240): below it no
// window shows its controls.
var setting = { base: [0.24, 0.18], lower: [540, 405], upper: [1200, 900], fallback: [1.2, 0.6], fixed: 0.6 }
var about = { base: [0.2, 0.12], lower: [540, 324], upper: [1000, 600], fallback: [1.5, 0.9], fixed: 0.5 }
var updateNewer = { base: [0.24, 0.135], lower: [512, 288], upper: [1024, 576], fallback: [1.6, 0.9], fixed: 0.6 }
var updateStatus = { base: [0.15, 0.075], lower: [500, 250], upper: [1000, 500], fallback: [1.5, 0.75], fixed: 0.6 }
var least = [320, 240]

function size(rule, workWidth, workHeight, widthScale, heightScale) {
    var w = rule.base[0] * workWidth
    var h = rule.base[1] * workWidth
    if (w < rule.lower[0]) {
        w = rule.lower[0]
        h = rule.lower[1]
    } else if (w > rule.upper[0]) {
        w = rule.upper[0]
        h = rule.upper[1]
    }
    if (h >= workHeight) {
        w = rule.fallback[0] * workHeight
        h = rule.fallback[1] * workHeight
    }
    var k = rule.fixed
    return {
        width: Math.max(least[0], Math.floor(k * w + (1 - k) * w * widthScale)),
        height: Math.max(least[1], Math.floor(k * h + (1 - k) * h * heightScale))
    }
}

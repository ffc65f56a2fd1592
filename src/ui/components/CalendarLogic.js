.pragma library

var minYear = 2013;
var maxYear = 2100;

function dateNum(year, month, day) {
    return year * 10000 + month * 100 + day;
}

// {year, month (1-12), day} of a YYYYMMDD number.
function split(num) {
    num = Math.floor(num);
    return { year: Math.floor(num / 10000), month: Math.floor(num / 100) % 100, day: num % 100 };
}

function inLimits(num, startLimit, endLimit) {
    return num >= startLimit && num <= endLimit;
}

// Month navigation wraps the year; `delta` is -1 or +1.
function addMonth(year, month, delta) {
    var m = month + delta;
    if (m < 1)
        return { year: year - 1, month: 12 };
    if (m > 12)
        return { year: year + 1, month: 1 };
    return { year: year, month: m };
}

function canPrevYear(year) { return year > minYear; }
function canNextYear(year) { return year < maxYear; }

// The locale of the weekday names and the grid: the interface language's. English
// takes the system's own English locale (its first weekday), else en_US.
function localeName(language, systemName) {
    if (language === "en")
        return String(systemName).indexOf("en_") === 0 ? String(systemName) : "en_US";
    if (language === "zh-Hant")
        return "zh_TW";
    return "zh_CN";
}

// The calendar's height: 250 where its grid fits, taller where the font needs it. Inside
// margins of 8: the title row (28), a gap of 6, the weekday row (24, or a line of the
// weekday font) and six rows of days (a line of the day font each) 6 apart.
function height(dayLine, weekdayLine) {
    return Math.max(250, Math.ceil(2 * 8 + 28 + 6 + weekdayRow(weekdayLine) + 6 * dayLine + 5 * 6));
}

function weekdayRow(weekdayLine) {
    return Math.max(24, Math.ceil(weekdayLine));
}

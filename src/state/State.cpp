/*
 * Implements the State singleton. The constructor fills in defaults for the version, window
 * layout, language data and selection translation. It reads three selection flags from
 * QuickStorage and ends by deriving the font sizes. Most setters store a value and emit its change
 * signal, and a few return early on an unchanged value. Term bases and sentence bases share one
 * set of private helpers, each driven by a BaseSlots table of member pointers, so the same code
 * edits either map and emits that family's signals. The account getters read straight from
 * User::instance() on every call.
 */
#include "state/State.h"

#include <QSysInfo>

#include "state/Constant.h"
#include "state/User.h"
#include "storage/QuickStorage.h"
#include "storage/TextTransStorage.h"

namespace {

// Builds a language entry with name, space and prio. Only when target is non-empty does it add
// target and targetPrf, each as a one-element list. For example, ("英语", true, 1, "zh") yields
// {name, space: true, prio: 1, target: ["zh"], targetPrf: ["zh"]}, while the auto entry gets no
// target keys.
QVariantMap langRecord(const QString& name, bool space, int prio, const QString& target)
{
    QVariantMap record{{"name", name}, {"space", space}, {"prio", prio}};
    if (!target.isEmpty()) {
        record.insert("target", QVariantList{target});
        record.insert("targetPrf", QVariantList{target});
    }
    return record;
}

} // namespace

// Function-local static: the State is built on the first call (initialisation is thread-safe under
// C++11) and is never deleted.
State* State::instance()
{
    static State* s_instance = new State();
    return s_instance;
}

// Fields are assigned directly rather than through setters, so no change signals fire for them and
// the language-name index stays empty until a language setter runs.
State::State()
{
    m_subPlatform = QSysInfo::productVersion();
    m_version = QStringLiteral("%1%2(%3)").arg("Alpha", "0.8.14", "20230105");
    m_updateInfo = QVariantMap{{"version", m_version}, {"desc", QString()}, {"url", QString()},
                               {"type", "mac_arm64"}, {"support", QString()}, {"state", 0},
                               {"force", false}};

    m_windowWidthScale = 1.0;
    m_windowHeightScale = 1.0;
    m_screenDpi = 1.0;
    m_mainWindowSize = QVariantMap{{"width", 1600}, {"height", 900}, {"minWidth", 960},
                                   {"minHeight", 600}};
    m_appThemeStyle = "light";
    m_language = "zh";
    m_loginCurPage = "login";
    m_settingCurTab = "general";
    m_retcode = 200;

    m_textTransStreamed = true;
    m_textTransSourceLang = "auto";
    m_textTransTargetLang = "en";
    // zh and en name each other as target, so each record's target list holds the other code; prio
    // runs 3, 2, 1 for auto, zh and en.
    const QVariantMap zh = langRecord("中文", false, 2, "en");
    const QVariantMap en = langRecord("英语", true, 1, "zh");
    m_textTransLangData = QVariantMap{{"auto", langRecord("自动选择", true, 3, QString())},
                                      {"zh", zh}, {"en", en}};
    // The file-translation map reuses the zh and en records but has no auto entry.
    m_fileTransLangData = QVariantMap{{"zh", zh}, {"en", en}};
    m_quickTransfileData = QVariantMap{{"path", QString()}, {"name", QString()},
                                       {"type", QString()}, {"typeValid", false}};

    // -1 means no sentence row is selected; updateBaseSentences later sets 0 or -1 from whether a
    // page has rows.
    m_termRepoSentIndex = -1;
    m_termSentRepoSentIndex = -1;

    QuickStorage* store = QuickStorage::instance();
    // copy_trans is on only when stored exactly as "1", whereas the next two are on unless stored
    // exactly as "0". An unexpected stored value therefore turns copy_trans off but leaves the
    // other two on.
    m_copyTransBySelect = store->value("copy_trans") == "1";
    m_copyTransAutoDetail = store->value("copy_trans_auto_detail") != "0";
    m_copyTransAutoMergeBreak = store->value("copy_trans_auto_merge_break") != "0";
    m_copyTransData = QVariantMap{
        {"source", QString()}, {"target", QString()}, {"sourceLang", "auto"},
        {"targetLang", "en"},  {"autoLang", true},    {"stayOn", false},
        {"x", 0},              {"y", 0},              {"scale", 1},
        {"alpha", 255},        {"state", 0},          {"posi", "righttop"},
        {"posiXoff", 8},       {"posiYoff", 8}};
    m_copyTransTriggerAlpha = 0;

    // Called last because it reads m_fontScale, which keeps its default of 1.0 here; its signal
    // fires before anything can be connected.
    setWindowFontSize(0);
}

bool State::isRelease() const { return true; }
QString State::platform() const { return QStringLiteral("mac"); }

void State::setWindowFontSize(int level)
{
    double scale = m_fontScale;
    if (scale < 1.5)
        scale = 1;
    const int k = qRound(4 / scale);

    struct Row { int level, large, normal, medium, small, largeTitle, transInput, transInputHeight; };
    static const Row rows[] = {
        {-1, 10, 8, 7, 6, 12, 8, 24},
        {0, 12, 10, 9, 8, 14, 10, 26},
        {1, 16, 12, 11, 10, 18, 14, 28},
        {2, 18, 14, 12, 11, 20, 18, 30},
    };
    // Levels -1, 0 and 1 index their own rows. Any other level, such as 7 or -3, uses the level-2
    // row and stores level 2.
    const Row& row = (level >= -1 && level <= 1) ? rows[level + 1] : rows[3];
    m_windowFontSize = QVariantMap{{"level", row.level},
                                   {"large", k + row.large},
                                   {"normal", k + row.normal},
                                   {"medium", k + row.medium},
                                   {"small", k + row.small},
                                   {"largeTitle", k + row.largeTitle},
                                   {"transInput", k + row.transInput},
                                   {"transInputHeight", row.transInputHeight}};
    emit windowFontSizeChange();
}

// Emits even when the code is unchanged.
void State::setLanguage(const QString& code)
{
    m_language = code;
    emit languageChange();
}

void State::setShowUpdateWindow(bool show)
{
    m_showUpdateWindow = show;
    emit showUpdateWindowChange();
}

// Exact, case-sensitive match on two codes only; for example, "zh-Hans" or "ZH" give false.
bool State::isZhLanguage() const
{
    return m_language == "zh" || m_language == "zh-Hant";
}

// Only these four signals fire, so bindings to balance, workgroup, charge type, login type or
// userLogined are not refreshed by this call.
void State::emitUserInfoChange()
{
    emit userNameChange();
    emit userEmailChange();
    emit userApiTokenChange();
    emit userLogoChange();
}

// Lists are emptied with a start of 0 in their signals. TextTransStorage::clear() also drops the
// stored text history. accountDataCleared is emitted last, so its receivers already see the empty
// state.
void State::clearAccountData()
{
    setWorkgroupInfo(QVariantMap());
    m_workgroupCurId.clear();
    emit workgroupCurIdChange();
    m_userBillHistory.clear();
    emit userBillHistoryChange(0);
    m_fileTransHistory.clear();
    emit fileTransHistoryChange(0);
    m_textTransHistory.clear();
    emit textTransHistoryChange(0);
    TextTransStorage::clear();
    // The base windows show one account's bases: they close, and their bases go.
    m_showTermWindow = false;
    emit showTermWindowChange();
    m_showTermSentWindow = false;
    emit showTermSentWindowChange();
    // Each call resets the current id, the map and the sentence index of one family, emitting each
    // of their signals.
    clearBases(termSlots());
    clearBases(termSentSlots());
    m_termRepoSearchText.clear();
    emit termRepoSearchTextChange();
    m_termSentRepoSearchText.clear();
    emit termSentRepoSearchTextChange();
    emit accountDataCleared();
}

// Works on a copy and assigns it back. Entries are only added or overwritten, never removed, so
// codes from earlier language maps stay. For example, {"en": {enName: "English"}} adds "english"
// -> "en". When two codes share a name, the later key in QVariantMap's sorted order wins.
void State::addToLanguageIndex(const QVariantMap& data)
{
    QMap<QString, QString> index = m_languageNameIndex;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        index.insert(it.value().toMap().value("enName").toString().toLower(), it.key());
    m_languageNameIndex = index;
}

void State::setTextTransLangData(const QVariantMap& value)
{
    m_textTransLangData = value;
    addToLanguageIndex(value);
    emit textTransLangDataChange();
}

void State::setFileTransLangData(const QVariantMap& data)
{
    m_fileTransLangData = data;
    addToLanguageIndex(data);
    emit fileTransLangDataChange();
}

// Emits nothing. When appending, the new rows start at the old size.
void State::setTextTransHistory(const QVariantList& rows, bool append)
{
    if (append)
        m_textTransHistory.append(rows);
    else
        m_textTransHistory = rows;
}

// An index out of range is ignored without a signal.
void State::removeTextTransHistoryAt(int index)
{
    if (index >= 0 && index < m_textTransHistory.size())
        m_textTransHistory.removeAt(index);
}

void State::appendWindowHud(const QVariantMap& record)
{
    m_windowHud.append(record);
    emit windowHudChange();
}

// Removes only the first record whose tag matches and emits only when something was removed. A
// record without a tag reads as 0.
void State::removeWindowHud(int tag)
{
    for (int i = 0; i < m_windowHud.size(); ++i) {
        if (m_windowHud.at(i).toMap().value("tag").toInt() == tag) {
            m_windowHud.removeAt(i);
            emit windowHudChange();
            return;
        }
    }
}

// The human-modified flag is reset without its own change signal.
void State::setTextTransResult(const QString& value)
{
    m_textTransResult = value;
    m_textTransResultHumanModified = false;
    emit textTransResultChange();
}

// Unless keepBlock is set, the request block is set to 2 first. The trigger is toggled every time,
// so listeners run even when the same text is set twice.
void State::setTextTransSource(const QString& text, bool keepBlock)
{
    if (!keepBlock) {
        m_textTransSourceRequestBlock = 2;
        emit textTransSourceRequestBlockChange();
    }
    m_textTransSource = text;
    emit textTransSourceChange();
    m_textTransSourceTrigger = !m_textTransSourceTrigger;
    emit textTransSourceTriggerChange();
}

// Returns early on an equal value, so no signal fires for a repeat.
void State::setShowCopyTransTrigger(bool show)
{
    if (m_showCopyTransTrigger == show)
        return;
    m_showCopyTransTrigger = show;
    emit showCopyTransTriggerChange();
}

void State::setShowCopyTransDetail(bool show)
{
    if (m_showCopyTransDetail == show)
        return;
    m_showCopyTransDetail = show;
    emit showCopyTransDetailChange();
}

// Only the state key changes; the other copyTransData keys stay as they were.
void State::setCopyTransDataState(int state)
{
    m_copyTransData.insert("state", state);
    emit copyTransDataChange();
}

// Splits on '\\' only when the path has no '/'. For example, "C:\\docs\\Report.PDF" gives name
// "Report.PDF" and type "pdf". A name without a dot, such as "README", gives type "readme".
// typeValid checks the lower-cased type against Constant's file types.
void State::setQuickTransfileData(const QString& path)
{
    QStringList parts = path.split('/');
    if (parts.size() == 1)
        parts = path.split('\\');
    const QString name = parts.last();
    const int dot = name.lastIndexOf('.');
    const QString type = (dot < 0 ? name : name.mid(dot + 1)).toLower();
    m_quickTransfileData = QVariantMap{{"path", path},
                                       {"name", name},
                                       {"type", type},
                                       {"typeValid", Constant::instance()->fileTypes().contains(type)}};
    emit quickTransfileDataChange();
}

// --- term bases and sentence bases --------------------------------------------------
// The two kinds share every rule; only the members and signals differ.

struct State::BaseSlots
{
    // Pointers to members: this->*map reaches the chosen family's map, and the function pointers
    // pick which signals to emit.
    QVariantMap State::*map;
    int State::*sentIndex;
    QString State::*curId;
    void (State::*mapChange)();
    void (State::*listChange)(int);
    void (State::*detailChange)(int);
    void (State::*sentIndexChange)();
    void (State::*curIdChange)();
};

// Built once on first use and shared by every term-base operation.
const State::BaseSlots& State::termSlots()
{
    static const BaseSlots table{&State::m_termRepoMap,         &State::m_termRepoSentIndex,
                                 &State::m_termRepoCurId,       &State::termRepoMapChange,
                                 &State::termRepoListChange,    &State::termRepoDetailChange,
                                 &State::termRepoSentIndexChange, &State::termRepoCurIdChange};
    return table;
}

const State::BaseSlots& State::termSentSlots()
{
    static const BaseSlots table{&State::m_termSentRepoMap,         &State::m_termSentRepoSentIndex,
                                 &State::m_termSentRepoCurId,       &State::termSentRepoMapChange,
                                 &State::termSentRepoListChange,    &State::termSentRepoDetailChange,
                                 &State::termSentRepoSentIndexChange, &State::termSentRepoCurIdChange};
    return table;
}

// On merge, keys are inserted or overwritten and the list signal carries the old size. For
// example, merging 2 new bases into 3 emits listChange(3). On replace, it carries 0. The map
// signal follows the list signal in both cases.
void State::setBaseMap(const BaseSlots& s, const QVariantMap& map, bool merge)
{
    QVariantMap& target = this->*s.map;
    if (merge) {
        const int before = target.size();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            target.insert(it.key(), it.value());
        emit(this->*s.listChange)(before);
    } else {
        target = map;
        emit(this->*s.listChange)(0);
    }
    emit(this->*s.mapChange)();
}

// An unknown id is ignored. Pages are keyed by their decimal string, so page 2 becomes key "2".
// The counts passed in overwrite the stored ones.
void State::updateBaseSentences(const BaseSlots& s, const QString& id, int page,
                                const QVariantList& entries, int sentenceCount, int pageCount)
{
    QVariantMap& bases = this->*s.map;
    if (!bases.contains(id))
        return;
    // toMap() gives copies, so the nested maps are edited and then written back level by level;
    // skipping a write-back would lose the change.
    QVariantMap base = bases.value(id).toMap();
    QVariantMap sentences = base.value("sentences").toMap();
    sentences.insert(QString::number(page), entries);
    base.insert("sentences", sentences);
    base.insert("sentenceCount", sentenceCount);
    base.insert("pageCount", pageCount);
    bases.insert(id, base);

    // The sentence index is 0 when the page has rows and -1 when it is empty. Then the detail,
    // index and map signals fire in that order.
    this->*s.sentIndex = entries.isEmpty() ? -1 : 0;
    emit(this->*s.detailChange)(0);
    emit(this->*s.sentIndexChange)();
    emit(this->*s.mapChange)();
}

// Returns -1 when the base or the entry is missing; otherwise it returns the rows left on that
// page. For example, removing the second of 3 rows emits detailChange(1) and returns 2.
// sentenceCount drops by one but never below 0. The sentence index is not adjusted.
int State::removeBaseSentence(const BaseSlots& s, const QString& id, int page,
                              const QString& entryId)
{
    QVariantMap& bases = this->*s.map;
    if (!bases.contains(id))
        return -1;
    QVariantMap base = bases.value(id).toMap();
    QVariantMap sentences = base.value("sentences").toMap();
    const QString pageKey = QString::number(page);
    QVariantList rows = sentences.value(pageKey).toList();
    int row = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).toMap().value("id").toString() == entryId) {
            row = i;
            break;
        }
    }
    if (row < 0)
        return -1;
    rows.removeAt(row);
    sentences.insert(pageKey, rows);
    base.insert("sentences", sentences);
    base.insert("sentenceCount", qMax(base.value("sentenceCount").toInt() - 1, 0));
    bases.insert(id, base);

    emit(this->*s.mapChange)();
    emit(this->*s.detailChange)(row);
    return rows.size();
}

// Only the first row with a matching id changes. A missing base or entry is silently ignored, and
// sentenceCount is left as it was.
void State::updateBaseSentence(const BaseSlots& s, const QString& id, int page,
                               const QString& entryId, const QString& source,
                               const QString& target)
{
    QVariantMap& bases = this->*s.map;
    if (!bases.contains(id))
        return;
    QVariantMap base = bases.value(id).toMap();
    QVariantMap sentences = base.value("sentences").toMap();
    const QString pageKey = QString::number(page);
    QVariantList rows = sentences.value(pageKey).toList();
    for (int row = 0; row < rows.size(); ++row) {
        QVariantMap entry = rows.at(row).toMap();
        if (entry.value("id").toString() != entryId)
            continue;
        entry.insert("source", source);
        entry.insert("target", target);
        rows[row] = entry;
        sentences.insert(pageKey, rows);
        base.insert("sentences", sentences);
        bases.insert(id, base);
        emit(this->*s.mapChange)();
        emit(this->*s.detailChange)(row);
        return;
    }
}

// The id is written before the comparison. The curId and detail(0) signals fire only when the id
// actually changed.
void State::setBaseCurId(const BaseSlots& s, const QString& id)
{
    const QString old = this->*s.curId;
    this->*s.curId = id;
    if (old == id)
        return;
    emit(this->*s.curIdChange)();
    emit(this->*s.detailChange)(0);
}

// The current id is cleared before the map is emptied, then the index is set to -1. The sentence
// page is not reset.
void State::clearBases(const BaseSlots& s)
{
    setBaseCurId(s, QString());
    setBaseMap(s, QVariantMap(), false);
    this->*s.sentIndex = -1;
    emit(this->*s.sentIndexChange)();
}

// These public members only pick the term or sentence table and pass everything on to the shared
// helpers.
void State::setTermRepoMap(const QVariantMap& map, bool merge) { setBaseMap(termSlots(), map, merge); }
void State::setTermSentRepoMap(const QVariantMap& map, bool merge) { setBaseMap(termSentSlots(), map, merge); }

void State::updateTermRepoSentences(const QString& id, int page, const QVariantList& entries,
                                    int sentenceCount, int pageCount)
{
    updateBaseSentences(termSlots(), id, page, entries, sentenceCount, pageCount);
}

void State::updateTermSentRepoSentences(const QString& id, int page, const QVariantList& entries,
                                        int sentenceCount, int pageCount)
{
    updateBaseSentences(termSentSlots(), id, page, entries, sentenceCount, pageCount);
}

// Returns the helper's value: -1 when nothing was removed, otherwise the rows left on the page.
int State::removeTermRepoSentences(const QString& id, int page, const QString& entryId)
{
    return removeBaseSentence(termSlots(), id, page, entryId);
}

int State::removeTermSentRepoSentences(const QString& id, int page, const QString& entryId)
{
    return removeBaseSentence(termSentSlots(), id, page, entryId);
}

void State::updateTermRepoSentence(const QString& id, int page, const QString& entryId,
                                   const QString& source, const QString& target)
{
    updateBaseSentence(termSlots(), id, page, entryId, source, target);
}

void State::updateTermSentRepoSentences(const QString& id, int page, const QString& entryId,
                                        const QString& source, const QString& target)
{
    updateBaseSentence(termSentSlots(), id, page, entryId, source, target);
}

void State::setTermRepoCurId(const QString& id) { setBaseCurId(termSlots(), id); }
void State::setTermSentRepoCurId(const QString& id) { setBaseCurId(termSentSlots(), id); }

// --- account: mirrors of User -------------------------------------------------------
QString State::userName() const { return User::instance()->userName; }
// Each getter reads User on every call; nothing is cached here.
QString State::userEmail() const { return User::instance()->userEmail; }
QString State::userLogo() const { return User::instance()->userLogo; }
QString State::userApiToken() const { return User::instance()->apiToken; }
double State::userBalance() const { return User::instance()->balance; }
QString State::userDefaultWorkgroup() const { return User::instance()->defaultWorkgroup; }
QString State::userChargeType() const { return User::instance()->chargeType; }
int State::userLoginType() const { return User::instance()->loginType; }
// True exactly when User's session is not empty.
bool State::userLogined() const { return !User::instance()->isSessionEmpty(); }

/*
 * Declares the QObject that QML sees, with properties declared through the StateMacros macros and
 * grouped by feature. The read-only getters and the textTransResult and textTransLangData setters
 * are written out in State.cpp. Three plain public members hold the text, bill and
 * file-translation histories, whose change signals carry the first row that changed. Term bases
 * and sentence bases have paired public members, all routed through a private BaseSlots table, so
 * both families follow the same rules.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "model/FileTransHisData.h"
#include "state/StateMacros.h"

// The one object through which native code shows anything in QML ("$state").
// Controllers write it, QML binds to it and writes some of it back.
class State : public QObject
{
    Q_OBJECT

    // Build and platform
    STATE_READONLY(bool, isRelease)
    STATE_READONLY(QString, platform)
    STATE_MEMBER(QString, subPlatform, SubPlatform)
    STATE_MEMBER(QString, version, Version)
    STATE_MEMBER(QVariantMap, updateInfo, UpdateInfo)

    // Windows, layout and navigation
    STATE_SETTER(QVariantList, windowHud, WindowHud)
    STATE_MEMBER(double, windowWidthScale, WindowWidthScale)
    STATE_MEMBER(double, windowHeightScale, WindowHeightScale)
    STATE_MEMBER(double, screenDpi, ScreenDpi)
    STATE_MEMBER(QVariantMap, windowFontSize, WindowFontSize)
    STATE_MEMBER(QVariantMap, mainWindowSize, MainWindowSize)
    STATE_MEMBER(QString, appThemeStyle, AppThemeStyle)
    STATE_MEMBER(QString, language, Language)
    STATE_MEMBER(QString, quitStyle, QuitStyle)
    STATE_MEMBER(bool, windowActive, WindowActive)
    STATE_MEMBER(bool, windowStayBottom, WindowStayBottom)
    STATE_MEMBER(bool, showAboutWindow, ShowAboutWindow)
    STATE_MEMBER(bool, showSettingWindow, ShowSettingWindow)
    STATE_MEMBER(bool, showUpdateWindow, ShowUpdateWindow)
    STATE_MEMBER(bool, showTermWindow, ShowTermWindow)
    STATE_MEMBER(bool, showTermSentWindow, ShowTermSentWindow)
    STATE_MEMBER(bool, showCopyTransTrigger, ShowCopyTransTrigger)
    STATE_MEMBER(bool, showCopyTransDetail, ShowCopyTransDetail)
    STATE_SETTER(QString, mainCurPage, MainCurPage)
    STATE_SETTER(QString, loginCurPage, LoginCurPage)
    STATE_MEMBER(QString, settingCurTab, SettingCurTab)
    STATE_SETTER(int, retcode, Retcode)

    // Account (the read-only ones mirror User)
    STATE_MEMBER(QString, loginName, LoginName)
    STATE_READONLY(QString, userName)
    STATE_READONLY(QString, userEmail)
    STATE_READONLY(QString, userLogo)
    STATE_READONLY(QString, userApiToken)
    STATE_READONLY(double, userBalance)
    STATE_READONLY(QString, userDefaultWorkgroup)
    STATE_READONLY(QString, userChargeType)
    STATE_READONLY(int, userLoginType)
    STATE_READONLY(bool, userLogined)
    STATE_SETTER(int, userLoginStatus, UserLoginStatus)
    STATE_SETTER(QVariantMap, workgroupInfo, WorkgroupInfo)
    STATE_MEMBER(QString, workgroupCurId, WorkgroupCurId)
    STATE_MEMBER(int, userBillRecordStatus, UserBillRecordStatus)

    // Text translation
    STATE_SETTER(int, textTransStatus, TextTransStatus)
    STATE_MEMBER(QString, textTransSource, TextTransSource)
    STATE_MEMBER(bool, textTransSourceTrigger, TextTransSourceTrigger)
    STATE_MEMBER(int, textTransSourceRequestBlock, TextTransSourceRequestBlock)
    STATE_SETTER_CUSTOM(QString, textTransResult, TextTransResult)
    STATE_MEMBER(bool, textTransResultHumanModified, TextTransResultHumanModified)
    STATE_SETTER(QVariantList, textTransSourceIndexes, TextTransSourceIndexes)
    STATE_SETTER(QVariantList, textTransResultIndexes, TextTransResultIndexes)
    STATE_SETTER(bool, textTransStreamed, TextTransStreamed)
    STATE_SETTER(QString, textTransSourceLang, TextTransSourceLang)
    STATE_SETTER(QString, textTransTargetLang, TextTransTargetLang)
    STATE_MEMBER(bool, textTransSourceLangAutoUpdate, TextTransSourceLangAutoUpdate)
    STATE_SETTER_CUSTOM(QVariantMap, textTransLangData, TextTransLangData)
    STATE_SETTER(QVariantMap, textTransSugLangData, TextTransSugLangData)
    STATE_SETTER(QVariantList, textTransSelectSugStcs, TextTransSelectSugStcs)
    STATE_SETTER(QVariantList, textTransSelectSugTerms, TextTransSelectSugTerms)
    STATE_SETTER(QVariantList, textTransSelectPartSugStcs, TextTransSelectPartSugStcs)
    STATE_SETTER(QString, textTransDynamicSugStc, TextTransDynamicSugStc)
    STATE_SETTER(QString, textTransDynamicSugTips, TextTransDynamicSugTips)
    STATE_SETTER(QVariantList, textTransDynamicSugIME, TextTransDynamicSugIME)
    STATE_MEMBER(bool, textTransDynamicSugIMEHasMore, TextTransDynamicSugIMEHasMore)
    STATE_SETTER(QString, qmlTextEditSelectedId, QmlTextEditSelectedId)

    // Document translation
    STATE_SETTER(int, fileTransStatus, FileTransStatus)
    STATE_SETTER(QString, fileTransSourceLang, FileTransSourceLang)
    STATE_SETTER(QString, fileTransTargetLang, FileTransTargetLang)
    STATE_MEMBER(QVariantMap, fileTransLangData, FileTransLangData)
    STATE_MEMBER(QVariantMap, quickTransfileData, QuickTransfileData)

    // Term bases and sentence bases
    STATE_MEMBER(QVariantMap, termRepoMap, TermRepoMap)
    STATE_MEMBER(QString, termRepoCurId, TermRepoCurId)
    STATE_MEMBER(int, termRepoSentPage, TermRepoSentPage)
    STATE_MEMBER(int, termRepoSentIndex, TermRepoSentIndex)
    STATE_MEMBER(QString, termRepoSearchText, TermRepoSearchText)
    STATE_MEMBER(QVariantMap, termSentRepoMap, TermSentRepoMap)
    STATE_MEMBER(QString, termSentRepoCurId, TermSentRepoCurId)
    STATE_MEMBER(int, termSentRepoSentPage, TermSentRepoSentPage)
    STATE_MEMBER(int, termSentRepoSentIndex, TermSentRepoSentIndex)
    STATE_MEMBER(QString, termSentRepoSearchText, TermSentRepoSearchText)

    // Selection translation
    STATE_MEMBER(bool, copyTransBySelect, CopyTransBySelect)
    STATE_MEMBER(bool, copyTransAutoDetail, CopyTransAutoDetail)
    STATE_MEMBER(bool, copyTransAutoMergeBreak, CopyTransAutoMergeBreak)
    STATE_MEMBER(QVariantMap, copyTransData, CopyTransData)
    STATE_MEMBER(int, copyTransTriggerAlpha, CopyTransTriggerAlpha)
    STATE_MEMBER(QString, shortcutCopyTransOpen, ShortcutCopyTransOpen)
    STATE_MEMBER(QString, shortcutCopyTransQuick, ShortcutCopyTransQuick)

public:
    // Returns the one shared State, created on first use and never deleted.
    static State* instance();
    // Product code uses instance(); tests build fresh ones over prepared settings.
    State();

    // Simple native setters that always emit.
    void setWindowFontSize(int level);
    // Emits languageChange even when the code is the same.
    void setLanguage(const QString& code);
    void setShowUpdateWindow(bool show);
    // Only "zh" and "zh-Hant" count, matched exactly.
    bool isZhLanguage() const;
    // Emits the name, email, token and logo signals only.
    void emitUserInfoChange();
    // Forgets what the signed-out account left behind (workgroups, cost records, text
    // history and its local copies, the base windows and their bases), so that the
    // next account never sees it; then emits accountDataCleared().
    void clearAccountData();

    // Compound setters.
    void setFileTransLangData(const QVariantMap& data);
    // Either appends to or replaces the text history; it emits no signal.
    void setTextTransHistory(const QVariantList& rows, bool append);
    // Silently ignores an index out of range.
    void removeTextTransHistoryAt(int index);
    // Each record needs a tag key, because removeWindowHud finds records by that key.
    void appendWindowHud(const QVariantMap& record);
    // Removes only the first record with this tag and emits only if one was found.
    void removeWindowHud(int tag);
    // keepBlock false also sets textTransSourceRequestBlock to 2; the trigger flips on every call.
    void setTextTransSource(const QString& text, bool keepBlock);
    // Both emit only when the value actually changes.
    void setShowCopyTransTrigger(bool show);
    void setShowCopyTransDetail(bool show);
    void setCopyTransDataState(int state);
    // Derives name and type from the path, splitting on '/' or, when the path has no '/', on '\\';
    // typeValid comes from Constant's file types.
    void setQuickTransfileData(const QString& path);

    // merge true keeps existing bases and overwrites equal ids; false replaces the whole map.
    void setTermRepoMap(const QVariantMap& map, bool merge);
    void setTermSentRepoMap(const QVariantMap& map, bool merge);
    // Stores one page of sentences under the page number and sets the sentence index to 0, or to
    // -1 for an empty page.
    void updateTermRepoSentences(const QString& id, int page, const QVariantList& entries,
                                 int sentenceCount, int pageCount);
    void updateTermSentRepoSentences(const QString& id, int page, const QVariantList& entries,
                                     int sentenceCount, int pageCount);
    // Returns -1 if the base or entry is missing, else the number of rows left on that page.
    int removeTermRepoSentences(const QString& id, int page, const QString& entryId);
    int removeTermSentRepoSentences(const QString& id, int page, const QString& entryId);
    // Changes source and target of the first matching entry only; nothing happens if none matches.
    void updateTermRepoSentence(const QString& id, int page, const QString& entryId,
                                const QString& source, const QString& target);
    // Same name as the page loader for sentence bases, but this overload edits one entry by id.
    void updateTermSentRepoSentences(const QString& id, int page, const QString& entryId,
                                     const QString& source, const QString& target);
    // Signals fire only when the id changes.
    void setTermRepoCurId(const QString& id);
    void setTermSentRepoCurId(const QString& id);

    // Members that are not properties; their writers emit the list signals themselves.
    QVariantList m_textTransHistory;
    // Cost records; clearAccountData empties it and emits userBillHistoryChange(0).
    QVariantList m_userBillHistory;
    QList<FileTransHisData> m_fileTransHistory;
    // Read only by setWindowFontSize. A value below 1.5 counts as 1, and a change takes effect at
    // the next setWindowFontSize call.
    double m_fontScale = 1.0;

    // References into the live members, so they reflect later changes.
    const QVariantList& textTransHistory() const { return m_textTransHistory; }
    const QVariantList& userBillHistory() const { return m_userBillHistory; }
    const QList<FileTransHisData>& fileTransHistory() const { return m_fileTransHistory; }
    // Lower-cased English language name -> language code, for both language maps.
    const QMap<QString, QString>& languageNameIndex() const { return m_languageNameIndex; }

signals:
    // start is the first row that changed: 0 after a replacement, or the old size after an append
    // or merge.
    void textTransHistoryChange(int start);
    void fileTransHistoryChange(int start);
    void userBillHistoryChange(int start);
    void termRepoListChange(int start);
    void termSentRepoListChange(int start);
    // Here start is the detail row that changed, e.g. the row just removed or edited, or 0 after a
    // page load.
    void termRepoDetailChange(int start);
    void termSentRepoDetailChange(int start);
    // Carries the tag of the record whose button was tapped.
    void windowHudSureTap(int tag);
    void windowHudCancelTap(int tag);
    // Whatever keeps an account's data of its own drops it here.
    void accountDataCleared();

private:
    // Adds lower-cased enName -> code entries and never removes any.
    void addToLanguageIndex(const QVariantMap& data);

    // Member pointers to one family's map, index, current id and signals.
    struct BaseSlots;
    static const BaseSlots& termSlots();
    static const BaseSlots& termSentSlots();
    // Shared helpers; each takes the table that chooses the family.
    void setBaseMap(const BaseSlots& s, const QVariantMap& map, bool merge);
    void updateBaseSentences(const BaseSlots& s, const QString& id, int page,
                             const QVariantList& entries, int sentenceCount, int pageCount);
    int removeBaseSentence(const BaseSlots& s, const QString& id, int page, const QString& entryId);
    void updateBaseSentence(const BaseSlots& s, const QString& id, int page, const QString& entryId,
                            const QString& source, const QString& target);
    void setBaseCurId(const BaseSlots& s, const QString& id);
    void clearBases(const BaseSlots& s);

    // Filled only by the two language-data setters, never cleared, and empty until the first of
    // them runs.
    QMap<QString, QString> m_languageNameIndex;
};

/*
 * Builds the action table of each controller and registers it with Dispatch, along with a factory
 * for every page controller. Each entry's lambda turns the positional QML arguments into the
 * method's typed parameters through DispatchArgs, so a missing argument arrives as an empty
 * string, false or zero. Page tables downcast the controller pointer that Dispatch passes from its
 * map, so each table has to be registered under the id whose factory builds that class. The global
 * table ignores that pointer and looks up the GlobalCtrl singleton instead.
 */
#include "ctrl/DispatchTables.h"

#include "ctrl/CopyTransCtrl.h"
#include "ctrl/Dispatch.h"
#include "ctrl/FileTransCtrl.h"
#include "ctrl/GlobalCtrl.h"
#include "ctrl/TermCtrl.h"
#include "ctrl/TermSentCtrl.h"
#include "ctrl/TextTransCtrl.h"
#include "ctrl/UserInfoCtrl.h"
#include "ctrl/UserLoginCtrl.h"

namespace {

using Args = DispatchArgs;

// A page's controller, mounted as the page opens.
template <typename T>
QSharedPointer<QObject> makeCtrl()
{
    // Owned from the start by a shared pointer with no QObject parent, so the map's reference
    // decides its lifetime; methods reached from mounted(), such as FileTransCtrl's, call
    // sharedFromThis(), which works only once this pointer owns the object.
    QSharedPointer<T> ctrl(new T(nullptr));
    ctrl->mounted();
    // Converted to QSharedPointer<QObject>, the type that the Factory signature and the controller
    // map use.
    return ctrl;
}

Dispatch::ActionTable globalTable()
{
    // Looks the singleton up at each call rather than when the table is built, so the table holds
    // no controller pointer.
    auto ctrl = [] { return GlobalCtrl::instance(); };
    return {
        {"copyText", [ctrl](QObject*, const Args& a) { ctrl()->copyText(a.str(0)); }},
        {"shortCut", [ctrl](QObject*, const Args& a) {
             // An integer then two flags; a page that sends only the integer gets both flags
             // false.
             ctrl()->shortCut(a.integer(0), a.boolean(1), a.boolean(2));
         }},
        {"warn", [ctrl](QObject*, const Args& a) { ctrl()->warn(a.str(0)); }},
        {"hideWindowTitleBar", [ctrl](QObject*, const Args& a) { ctrl()->hideWindowTitleBar(a.str(0)); }},
        {"windowActiveChange", [ctrl](QObject*, const Args& a) {
             ctrl()->windowActiveChange(a.str(0), a.boolean(1));
         }},
        {"changeLanguage", [ctrl](QObject*, const Args& a) { ctrl()->changeLanguage(a.str(0)); }},
        {"raiseMainWindowAndTrans", [ctrl](QObject*, const Args& a) {
             // Three strings in order; any left out arrive empty.
             ctrl()->raiseMainWindowAndTrans(a.str(0), a.str(1), a.str(2));
         }},
        // Only the main window is ever lowered, whatever the page passes.
        {"lowerWindow", [ctrl](QObject*, const Args&) { ctrl()->lowerWindow(QStringLiteral("main")); }},
        {"changeFontSizeLevel", [ctrl](QObject*, const Args& a) { ctrl()->changeFontSizeLevel(a.integer(0)); }},
        {"openWebUrl", [ctrl](QObject*, const Args& a) { ctrl()->openWebUrl(a.str(0), a.boolean(1)); }},
        {"windowVisibilityChange", [ctrl](QObject*, const Args& a) {
             ctrl()->windowVisibilityChange(a.str(0), a.str(1));
         }},
        {"quitStyleRemember", [ctrl](QObject*, const Args& a) { ctrl()->quitStyleRemember(a.str(0)); }},
        {"exploreCrashLogs", [ctrl](QObject*, const Args&) { ctrl()->exploreCrashLogs(); }},
        {"windowStateChange", [ctrl](QObject*, const Args& a) {
             ctrl()->windowStateChange(a.str(0), a.boolean(1));
         }},
        {"raiseWindow", [ctrl](QObject*, const Args& a) { ctrl()->raiseWindow(a.str(0)); }},
        {"windowCenterInScreen", [ctrl](QObject*, const Args& a) { ctrl()->windowCenterInScreen(a.str(0)); }},
        {"windowRoomInScreen", [ctrl](QObject*, const Args& a) { ctrl()->windowRoomInScreen(a.str(0)); }},
        {"clearCache", [ctrl](QObject*, const Args&) { ctrl()->clearCache(); }},
        {"windowExit", [ctrl](QObject*, const Args&) { ctrl()->windowExit(); }},
        {"testNetwork", [ctrl](QObject*, const Args&) { ctrl()->testNetwork(); }},
        {"checkVersion", [ctrl](QObject*, const Args& a) { ctrl()->checkVersion(a.boolean(0)); }},
        {"blockCheckVersion", [ctrl](QObject*, const Args& a) { ctrl()->blockCheckVersion(a.str(0)); }},
        {"switchCopyTransBySelect", [ctrl](QObject*, const Args&) { ctrl()->switchCopyTransBySelect(); }},
        {"switchCopyTransAutoDetail", [ctrl](QObject*, const Args&) { ctrl()->switchCopyTransAutoDetail(); }},
        {"switchCopyTransAutoMergeBreak", [ctrl](QObject*, const Args&) {
             ctrl()->switchCopyTransAutoMergeBreak();
         }},
        {"setCopyTransTriggerPosi", [ctrl](QObject*, const Args& a) { ctrl()->setCopyTransTriggerPosi(a.str(0)); }},
        {"setCopyTransTriggerPosiOff", [ctrl](QObject*, const Args& a) {
             // Two integers; a missing one reads as 0.
             ctrl()->setCopyTransTriggerPosiOff(a.integer(0), a.integer(1));
         }},
        // Changes from the settings window: a conflict there is not asked about.
        // [name, key, ctrl, shift, super, alt]; alt may be left out.
        {"installHotkey", [ctrl](QObject*, const Args& a) {
             // Example: a list of five elements ends at index 4, so a.boolean(5) reads past the
             // end and passes false for alt. The origin is always Chosen, whatever the arguments.
             ctrl()->installHotkey(a.str(0), a.str(1), a.boolean(2), a.boolean(3), a.boolean(4), a.boolean(5),
                                   GlobalCtrl::HotkeyOrigin::Chosen);
         }},
    };
}

Dispatch::ActionTable copyTransTable()
{
    // Casts whatever Dispatch passes for Ctrl_CopyTrans; that pointer is the object built by
    // makeCtrl<CopyTransCtrl>, the factory that install() pairs with this table.
    auto c = [](QObject* o) { return static_cast<CopyTransCtrl*>(o); };
    return {
        {"requestTrans", [c](QObject* o, const Args&) { c(o)->requestTrans(); }},
        {"setStayOn", [c](QObject* o, const Args& a) { c(o)->setStayOn(a.boolean(0)); }},
        {"setSourceLanguage", [c](QObject* o, const Args& a) { c(o)->setSourceLanguage(a.str(0)); }},
        {"setTargetLanguage", [c](QObject* o, const Args& a) { c(o)->setTargetLanguage(a.str(0)); }},
        {"handleUIForEditor", [c](QObject* o, const Args& a) { c(o)->handleUIForEditor(a.textDocument(0)); }},
        {"makePanelWindow", [c](QObject* o, const Args& a) { c(o)->makePanelWindow(a.boolean(0)); }},
        // Only the windows call this action.
        {"closePanelWindow", [c](QObject* o, const Args& a) { c(o)->closePanelWindow(a.boolean(0), true); }},
        {"startQuickSearch", [c](QObject* o, const Args&) { c(o)->startQuickSearch(); }},
        {"startSelectTrans", [c](QObject* o, const Args&) { c(o)->startSelectTrans(); }},
        {"fixDetailWindowPosi", [c](QObject* o, const Args& a) {
             // Four integers in order; a short list fills the rest with 0.
             c(o)->fixDetailWindowPosi(a.integer(0), a.integer(1), a.integer(2), a.integer(3));
         }},
    };
}

Dispatch::ActionTable userLoginTable()
{
    // Relies on install() pairing this table with the UserLoginCtrl factory under Ctrl_UserLogin.
    auto c = [](QObject* o) { return static_cast<UserLoginCtrl*>(o); };
    return {
        {"login", [c](QObject* o, const Args& a) { c(o)->login(a.str(0), a.str(1), a.boolean(2)); }},
        {"addRegisterUser", [c](QObject* o, const Args& a) {
             // Four strings; a page that sends three passes an empty fourth.
             c(o)->addRegisterUser(a.str(0), a.str(1), a.str(2), a.str(3));
         }},
        {"logout", [c](QObject* o, const Args&) { c(o)->logout(); }},
        {"updatePasswd", [c](QObject* o, const Args& a) { c(o)->updatePasswd(a.str(0), a.str(1)); }},
        {"sendAddUserVerifyCode", [c](QObject* o, const Args& a) { c(o)->sendAddUserVerifyCode(a.str(0)); }},
        {"resetPasswdByCode", [c](QObject* o, const Args& a) {
             c(o)->resetPasswdByCode(a.str(0), a.str(1), a.str(2), a.str(3));
         }},
        {"loginWithCode", [c](QObject* o, const Args& a) {
             // Two strings then a flag at position 2.
             c(o)->loginWithCode(a.str(0), a.str(1), a.boolean(2));
         }},
        {"autoLoginIfNeeded", [c](QObject* o, const Args&) { c(o)->autoLoginIfNeeded(); }},
        {"sendAddBindEmailCode", [c](QObject* o, const Args& a) { c(o)->sendAddBindEmailCode(a.str(0)); }},
        {"loginWithWeb", [c](QObject* o, const Args& a) { c(o)->loginWithWeb(a.str(0)); }},
    };
}

Dispatch::ActionTable userInfoTable()
{
    auto c = [](QObject* o) { return static_cast<UserInfoCtrl*>(o); };
    return {
        {"updateApiToken", [c](QObject* o, const Args&) { c(o)->updateApiToken(); }},
        {"updateDefaultWorkgroup", [c](QObject* o, const Args& a) { c(o)->updateDefaultWorkgroup(a.str(0)); }},
        {"sendBindEmailCode", [c](QObject* o, const Args& a) { c(o)->sendBindEmailCode(a.str(0)); }},
        {"updateEmail", [c](QObject* o, const Args& a) { c(o)->updateEmail(a.str(0), a.str(1)); }},
        {"fetchUserCostRecord", [c](QObject* o, const Args& a) {
             // A string followed by two integers; missing integers become 0.
             c(o)->fetchUserCostRecord(a.str(0), a.integer(1), a.integer(2));
         }},
        {"addWorkgroup", [c](QObject* o, const Args& a) { c(o)->addWorkgroup(a.str(0)); }},
        {"rmWorkgroup", [c](QObject* o, const Args& a) { c(o)->rmWorkgroup(a.str(0), a.str(1)); }},
        {"addWorkgroupMem", [c](QObject* o, const Args& a) { c(o)->addWorkgroupMem(a.str(0), a.str(1)); }},
        {"addWorkgroupIP", [c](QObject* o, const Args& a) { c(o)->addWorkgroupIP(a.str(0), a.str(1)); }},
        {"rmWorkgroupMem", [c](QObject* o, const Args& a) { c(o)->rmWorkgroupMem(a.str(0), a.str(1)); }},
        {"rmWorkgroupIP", [c](QObject* o, const Args& a) { c(o)->rmWorkgroupIP(a.str(0), a.str(1)); }},
        {"updateWorkgroupAdmin", [c](QObject* o, const Args& a) {
             // Three strings read from positions 0 to 2.
             c(o)->updateWorkgroupAdmin(a.str(0), a.str(1), a.str(2));
         }},
    };
}

Dispatch::ActionTable textTransTable()
{
    auto ctrl = [](QObject* c) { return static_cast<TextTransCtrl*>(c); };
    return {
        {"translation", [ctrl](QObject* c, const Args& a) {
             // Three strings then two flags, read from positions 0 to 4.
             ctrl(c)->translation(a.str(0), a.str(1), a.str(2), a.boolean(3), a.boolean(4));
         }},
        {"searchSuggestions", [ctrl](QObject* c, const Args& a) {
             ctrl(c)->searchSuggestions(a.str(0), a.str(1), a.str(2));
         }},
        {"searchSelectSuggestions", [ctrl](QObject* c, const Args& a) {
             // Six arguments, with the integers at positions 2 and 3 between the strings.
             ctrl(c)->searchSelectSuggestions(a.str(0), a.str(1), a.integer(2), a.integer(3), a.str(4), a.str(5));
         }},
        {"dynamicTransSuggestion", [ctrl](QObject* c, const Args& a) {
             // Seven arguments: five strings, then two integers at positions 5 and 6.
             ctrl(c)->dynamicTransSuggestion(a.str(0), a.str(1), a.str(2), a.str(3), a.str(4), a.integer(5),
                                             a.integer(6));
         }},
        {"dropDynamicSuggestion", [ctrl](QObject* c, const Args&) { ctrl(c)->dropDynamicSuggestion(); }},
        {"dynamicTransIme", [ctrl](QObject* c, const Args& a) {
             // Eight arguments: five strings, then three integers at positions 5 to 7.
             ctrl(c)->dynamicTransIme(a.str(0), a.str(1), a.str(2), a.str(3), a.str(4), a.integer(5), a.integer(6),
                                      a.integer(7));
         }},
        {"handleUIForEditor", [ctrl](QObject* c, const Args& a) {
             // textDocument(0) is null when position 0 holds anything but a QQuickTextDocument;
             // the string comes from position 1.
             ctrl(c)->handleUIForEditor(a.textDocument(0), a.str(1));
         }},
        {"transHistoryMakeDelete", [ctrl](QObject* c, const Args& a) {
             // The integer at position 0 is passed on as given; a missing one reads as 0.
             ctrl(c)->transHistoryMakeDelete(a.integer(0));
         }},
        {"transHistoryMakeCopy", [ctrl](QObject* c, const Args& a) {
             // An integer then a flag; a missing flag passes false.
             ctrl(c)->transHistoryMakeCopy(a.integer(0), a.boolean(1));
         }},
        // The page passes reset only; its reload waits for enough uploads.
        {"refreshTransHistory", [ctrl](QObject* c, const Args& a) {
             ctrl(c)->refreshTransHistory(a.boolean(0), false);
         }},
    };
}

Dispatch::ActionTable fileTransTable()
{
    // removeTransHistory reads the id, name, cancel and time keys of the map at position 0, so the
    // page passes one map rather than separate arguments.
    auto ctrl = [](QObject* c) { return static_cast<FileTransCtrl*>(c); };
    return {
        {"translation", [ctrl](QObject* c, const Args& a) { ctrl(c)->translation(a.str(0), a.str(1), a.str(2)); }},
        {"transWithBrowser", [ctrl](QObject* c, const Args& a) { ctrl(c)->transWithBrowser(a.str(0), a.str(1)); }},
        {"removeTransHistory", [ctrl](QObject* c, const Args& a) { ctrl(c)->removeTransHistory(a.map(0)); }},
        {"downloadTransHistory", [ctrl](QObject* c, const Args& a) { ctrl(c)->downloadTransHistory(a.str(0)); }},
    };
}

// Term bases and sentence bases share their actions.
Dispatch::ActionTable repoTable()
{
    // Both the Ctrl_Term and the Ctrl_TermSent controllers are reached through this RepoCtrl cast,
    // because install() pairs this table with the TermCtrl and TermSentCtrl factories.
    auto c = [](QObject* o) { return static_cast<RepoCtrl*>(o); };
    return {
        {"updateRepoList", [c](QObject* o, const Args& a) { c(o)->updateRepoList(a.boolean(0)); }},
        {"updateRepoSentences", [c](QObject* o, const Args& a) {
             // A string then a flag at position 1.
             c(o)->updateRepoSentences(a.str(0), a.boolean(1));
         }},
        {"addRepo", [c](QObject* o, const Args& a) {
             c(o)->addRepo(a.str(0), a.str(1), a.str(2), a.boolean(3));
         }},
        {"addRepoSent", [c](QObject* o, const Args& a) { c(o)->addRepoSent(a.str(0), a.str(1), a.str(2)); }},
        {"deleteRepo", [c](QObject* o, const Args& a) {
             // Four strings then a flag at position 4.
             c(o)->deleteRepo(a.str(0), a.str(1), a.str(2), a.str(3), a.boolean(4));
         }},
        {"deleteRepoSent", [c](QObject* o, const Args& a) {
             // Four strings; missing ones arrive empty.
             c(o)->deleteRepoSent(a.str(0), a.str(1), a.str(2), a.str(3));
         }},
        {"updateRepoSent", [c](QObject* o, const Args& a) {
             c(o)->updateRepoSent(a.str(0), a.str(1), a.str(2), a.str(3));
         }},
    };
}

} // namespace

// Registers the global table and one factory-and-table pair for each of the seven page ids 1 to 7,
// so initController finds a factory for every id it accepts; registering an id again would replace
// its earlier pair.
void DispatchTables::install(Dispatch* dispatch)
{
    dispatch->registerGlobalActions(globalTable());
    dispatch->registerController(Dispatch::Ctrl_TextTrans, makeCtrl<TextTransCtrl>, textTransTable());
    dispatch->registerController(Dispatch::Ctrl_FileTrans, makeCtrl<FileTransCtrl>, fileTransTable());
    dispatch->registerController(Dispatch::Ctrl_UserLogin, makeCtrl<UserLoginCtrl>, userLoginTable());
    dispatch->registerController(Dispatch::Ctrl_UserInfo, makeCtrl<UserInfoCtrl>, userInfoTable());
    // repoTable() is called once per id, so the two ids get separate copies of the same entries.
    dispatch->registerController(Dispatch::Ctrl_Term, makeCtrl<TermCtrl>, repoTable());
    dispatch->registerController(Dispatch::Ctrl_TermSent, makeCtrl<TermSentCtrl>, repoTable());
    dispatch->registerController(Dispatch::Ctrl_CopyTrans, makeCtrl<CopyTransCtrl>, copyTransTable());
}

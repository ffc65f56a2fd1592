/*
 * Checks the full path from one base controller to the translation: a sentence is translated once,
 * then a term base with one entry is created through Ctrl_Term, and the same sentence must come
 * back translated with that entry's target. initTestCase signs in and loads the supported
 * languages before the case runs.
 */
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "ctrl/Dispatch.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "service/TextTransService.h"
#include "state/State.h"

#include <QtTest>

// From one end to the other: a term base made through the term-base controller changes
// what the text translation shows.
class TermTranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void termOfANewBaseShowsInTheTranslation();

private:
    ServiceTestEnv m_env;
};

void TermTranslationTest::initTestCase()
{
    QVERIFY(m_env.start());
    // Raises each request attempt's timeout to 10000 for this run.
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_env.control(), "glossary-user"));
    auto service = QSharedPointer<TextTransService>::create();
    bool done = false;
    service->supportLang([&](bool ok, const QVariantMap& langs) {
        // done becomes true only when the language list loaded successfully.
        done = ok;
        State::instance()->setTextTransLangData(langs);
    }, true);
    QTRY_VERIFY(done);
}

void TermTranslationTest::cleanupTestCase()
{
    Dispatch::instance()->releaseController(Dispatch::Ctrl_Term);
    Dispatch::instance()->releaseController(Dispatch::Ctrl_TextTrans);
    Platform::install(nullptr);
}

void TermTranslationTest::termOfANewBaseShowsInTheTranslation()
{
    Dispatch* dispatch = Dispatch::instance();
    State* state = State::instance();
    const QString sentence = "I love machine translation.";
    QVERIFY(dispatch->initController(Dispatch::Ctrl_TextTrans));
    QVERIFY(dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {sentence, "auto", "zh", false, false}));
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransResult(), QString::fromUtf8("我爱machine翻译。"), 15000);

    QVERIFY(dispatch->initController(Dispatch::Ctrl_Term));
    // 600 is the term-base list's arrival code, written once the list has loaded.
    QTRY_COMPARE(state->retcode(), 600);
    QVERIFY(state->termRepoMap().isEmpty());
    QVERIFY(dispatch->run(Dispatch::Ctrl_Term, "addRepo", {"Computing", "en", "zh", false}));
    QTRY_COMPARE(state->termRepoMap().size(), 1);
    const QString repoId = state->termRepoMap().firstKey();
    QCOMPARE(state->termRepoMap().first().toMap().value("sourceLang").toString(), QString("en"));
    // Page 0 is the page reloaded after adding, and the only entry lands on it.
    state->m_termRepoSentPage = 0;
    QVERIFY(dispatch->run(Dispatch::Ctrl_Term, "addRepoSent", {repoId, "machine translation", QString::fromUtf8("机器翻译")}));
    QTRY_COMPARE(state->termRepoMap().value(repoId).toMap().value("sentenceCount").toInt(), 1);

    // Cleared so the wait below watches for the second result rather than the first.
    state->setTextTransResult(QString());
    QVERIFY(dispatch->run(Dispatch::Ctrl_TextTrans, "translation", {sentence, "auto", "zh", false, false}));
    QTRY_COMPARE_WITH_TIMEOUT(state->textTransResult(), QString::fromUtf8("我爱机器翻译。"), 15000);
}

QTEST_MAIN(TermTranslationTest)
#include "tst_termtranslation.moc"

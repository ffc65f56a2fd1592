#include <QtTest>

#include "state/KeychainSecretStore.h"

// "Remember me" on a desktop whose keyring does not exist yet: storing the first
// secret makes the keyring ask for a new password in its own window. A person takes
// longer than the store's usual wait to answer; the store must wait for the prompt,
// and the secret is then stored. Runs under keychain-real.sh with GLOSSAMER_KEYRING_FRESH=1; the prompt is answered
// through "xdotool".
class KeyringPromptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void waitsForTheNewKeyringPrompt();

private:
    static QString promptWindow();
    static bool xdo(const QStringList& arguments);
};

void KeyringPromptTest::initTestCase()
{
    if (qEnvironmentVariable("GLOSSAMER_KEYRING_PROMPT") != "1")
        QSKIP("needs a secret service without a keyring (keychain-real.sh with GLOSSAMER_KEYRING_FRESH=1)");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("the keyring's prompt needs a display");
}

bool KeyringPromptTest::xdo(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

QString KeyringPromptTest::promptWindow()
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--class", "gcr-prompter"});
    if (!search.waitForFinished(5000))
        return {};
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
}

void KeyringPromptTest::waitsForTheNewKeyringPrompt()
{
    const int shortWaitMs = 1000;
    KeychainSecretStore store("GlossamerPromptTest", shortWaitMs, 120000);
    QElapsedTimer clock;
    bool answered = false;
    bool sawPrompt = false;
    // The person answering: reads the prompt for longer than the short wait, then
    // types the new keyring's password twice.
    QTimer person;
    person.setInterval(200);
    connect(&person, &QTimer::timeout, this, [&]() {
        if (answered)
            return;
        const QString window = promptWindow();
        if (window.isEmpty())
            return;
        sawPrompt = true;
        if (clock.elapsed() < 3 * shortWaitMs)
            return;
        answered = true;
        xdo({"windowfocus", "--sync", window});
        xdo({"type", "--window", window, "--delay", "20", "keyring-pw"});
        xdo({"key", "--window", window, "Tab"});
        xdo({"type", "--window", window, "--delay", "20", "keyring-pw"});
        xdo({"key", "--window", window, "Return"});
    });
    person.start();
    clock.start();
    const SecretStore::Result result = store.write("session", "s-123");
    person.stop();
    QVERIFY2(sawPrompt, "the keyring showed no prompt");
    QVERIFY(answered);
    QCOMPARE(result, SecretStore::Ok);
    QString secret;
    QCOMPARE(store.read("session", &secret), SecretStore::Ok);
    QCOMPARE(secret, QString("s-123"));
}

QTEST_MAIN(KeyringPromptTest)
#include "tst_keyringprompt.moc"

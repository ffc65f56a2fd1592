#include <QtTest>

#include "state/KeychainSecretStore.h"

#include <functional>

// "Remember me" on a desktop whose keyring does not exist yet: storing the first
// secret makes the keyring ask for a new password in its own window. A person takes
// longer than the store's usual wait to answer; the store must wait for the prompt,
// and the secret is then stored. A person who dismisses the prompt is told apart from
// a desktop without a store. Runs under keychain-real.sh with GLOSSAMER_KEYRING_FRESH=1;
// the prompt is answered through "xdotool".
class KeyringPromptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Each runs with a daemon of its own (see tests/CMakeLists.txt): once a prompt has
    // been dismissed, the same daemon declines the next request without asking.
    void dismissedPromptIsDeclined();
    void waitsForTheNewKeyringPrompt();

private:
    static QString promptWindow();
    static bool xdo(const QStringList& arguments);
    // Writes a secret while a person answers the prompt once it has been up for
    // readMs; returns the store's answer and whether the prompt was seen.
    static SecretStore::Result writeAnswering(KeychainSecretStore& store, int readMs,
                                              const std::function<void(const QString&)>& answer, bool* sawPrompt);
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

SecretStore::Result KeyringPromptTest::writeAnswering(KeychainSecretStore& store, int readMs,
                                                      const std::function<void(const QString&)>& answer,
                                                      bool* sawPrompt)
{
    QElapsedTimer shown;
    bool answered = false;
    *sawPrompt = false;
    QTimer person;
    person.setInterval(200);
    QObject::connect(&person, &QTimer::timeout, [&]() {
        if (answered)
            return;
        const QString window = promptWindow();
        if (window.isEmpty())
            return;
        if (!*sawPrompt) {
            *sawPrompt = true;
            shown.start();
        }
        if (shown.elapsed() < readMs)
            return;
        answered = true;
        xdo({"windowfocus", "--sync", window});
        answer(window);
    });
    person.start();
    return store.write("session", "s-123");
}

void KeyringPromptTest::dismissedPromptIsDeclined()
{
    // The store is given the time the product gives it.
    KeychainSecretStore store("GlossamerPromptTest");
    bool sawPrompt = false;
    const SecretStore::Result result = writeAnswering(
        store, 500, [](const QString& window) { xdo({"key", "--window", window, "Escape"}); }, &sawPrompt);
    QVERIFY2(sawPrompt, "the keyring showed no prompt");
    QCOMPARE(int(result), int(SecretStore::Declined));
}

void KeyringPromptTest::waitsForTheNewKeyringPrompt()
{
    KeychainSecretStore store("GlossamerPromptTest");
    bool sawPrompt = false;
    // The person reads the prompt for longer than the store's usual wait, then types
    // the new keyring's password twice.
    const SecretStore::Result result = writeAnswering(
        store, KeychainSecretStore::DefaultWaitMs + 1000,
        [](const QString& window) {
            xdo({"type", "--window", window, "--delay", "20", "keyring-pw"});
            xdo({"key", "--window", window, "Tab"});
            xdo({"type", "--window", window, "--delay", "20", "keyring-pw"});
            xdo({"key", "--window", window, "Return"});
        },
        &sawPrompt);
    QVERIFY2(sawPrompt, "the keyring showed no prompt");
    QCOMPARE(int(result), int(SecretStore::Ok));
    QString secret;
    QCOMPARE(store.read("session", &secret), SecretStore::Ok);
    QCOMPARE(secret, QString("s-123"));
}

QTEST_MAIN(KeyringPromptTest)
#include "tst_keyringprompt.moc"

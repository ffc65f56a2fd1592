/*
 * One always-passing test case, checking that the QtTest harness builds and runs without a GUI.
 */
#include <QtTest>
class SmokeTest : public QObject { Q_OBJECT private slots: void ok() { QVERIFY(true); } };
QTEST_GUILESS_MAIN(SmokeTest)
#include "tst_smoke.moc"

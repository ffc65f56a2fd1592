/*
 * Shows a frameless single-line text field with the given text in a child copy of the test
 * program, and reports where its characters sit on screen, so that a test can drive the pointer
 * over them. show() starts the child with the text, waits for its one "ready" line and parses it
 * into a vertical centre and one x coordinate per cursor position; close() kills the child.
 */
#include "SelectionSource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>
#include <QTimer>

const QRect SelectionSource::Frame(300, 780, 560, 44);

int SelectionSource::run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLineEdit line(QString::fromUtf8(argv[2]));
    line.setWindowFlags(Qt::FramelessWindowHint);
    QFont font = line.font();
    font.setPixelSize(22);
    line.setFont(font);
    line.setGeometry(Frame);
    line.show();
    QTimer::singleShot(300, &line, [&line] {
        QTextStream out(stdout);
        out << "ready " << line.mapToGlobal(line.rect().center()).y();
        // Positions are global: for text "ab" the line is "ready <y>" followed by three x values,
        // for cursor positions 0, 1 and 2.
        for (int i = 0; i <= line.text().size(); ++i) {
            line.setCursorPosition(i);
            out << ' ' << line.mapToGlobal(line.inputMethodQuery(Qt::ImCursorRectangle).toRect().center()).x();
        }
        out << '\n';
        out.flush();
    });
    return app.exec();
}

SelectionSource::~SelectionSource()
{
    close();
}

bool SelectionSource::show(const QString& text)
{
    close();
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(Argument), text});
    if (!m_process.waitForStarted(5000))
        return false;
    QElapsedTimer timer;
    timer.start();
    // Waits up to 10 s for the line while running the event loop; on a timeout readLine returns
    // nothing and the check below fails.
    while (!m_process.canReadLine() && timer.elapsed() < 10000)
        QTest::qWait(20);
    const QStringList parts = QString::fromUtf8(m_process.readLine()).trimmed().split(' ');
    // At least one x is required; even empty text yields one, for cursor position 0.
    if (parts.size() < 3 || parts.first() != QLatin1String("ready"))
        return false;
    m_y = parts.at(1).toInt();
    m_xs.clear();
    for (int i = 2; i < parts.size(); ++i)
        m_xs << parts.at(i).toInt();
    return true;
}

void SelectionSource::close()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // No graceful stop is tried: the child runs its event loop and never reads stdin.
    m_process.kill();
    m_process.waitForFinished(5000);
}

#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

// Another X client holding one line of selectable text: a program that embeds this
// starts itself again with "--selection-source TEXT" and lets run() take over there.
class SelectionSource
{
public:
    static constexpr const char* Argument = "--selection-source";
    static const QRect Frame;

    // In the child: shows the line and prints where its characters are.
    static int run(int argc, char** argv);

    ~SelectionSource();
    // Starts the child with the text and waits until it is shown.
    bool show(const QString& text);
    void close();

    // Global x of the cursor position before character i (i == size: after the last).
    int xAt(int index) const { return m_xs.value(index); }
    int y() const { return m_y; }

private:
    QProcess m_process;
    QList<int> m_xs;
    int m_y = 0;
};

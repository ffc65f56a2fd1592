#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;

// The dialog that asks where a translated document goes. It belongs to the signed-in
// session rather than to the document page: a download answered after the page was
// left still asks, and the dialog stays up across page changes. The end of the session
// (sign-out, expiry) closes it, and a download asked for before then opens nothing.
class DocumentSaveDialog : public QObject
{
    Q_OBJECT
public:
    static DocumentSaveDialog* instance();

    // The session a request starts in; compare it with isCurrent() when the answer comes.
    quint64 session() const { return m_session; }
    bool isCurrent(quint64 session) const { return session == m_session; }

    // Shows `dialog` (deleted when closed) in place of one still up; `chosen` runs with
    // the path the user accepts, unless the session ends first.
    void show(QFileDialog* dialog, std::function<void(const QString&)> chosen);

private:
    DocumentSaveDialog();
    void close();
    void endSession();

    quint64 m_session = 0;
    QPointer<QFileDialog> m_dialog;
};

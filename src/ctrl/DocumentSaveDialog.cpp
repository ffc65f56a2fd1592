#include "ctrl/DocumentSaveDialog.h"

#include "state/State.h"

#include <QFileDialog>

DocumentSaveDialog* DocumentSaveDialog::instance()
{
    static DocumentSaveDialog* s_instance = new DocumentSaveDialog();
    return s_instance;
}

DocumentSaveDialog::DocumentSaveDialog()
{
    connect(State::instance(), &State::accountDataCleared, this, &DocumentSaveDialog::endSession);
}

void DocumentSaveDialog::endSession()
{
    ++m_session;
    close();
}

void DocumentSaveDialog::close()
{
    if (!m_dialog)
        return;
    // Its answer no longer writes anything: the document is the previous one's, or the
    // previous account's.
    m_dialog->disconnect(this);
    m_dialog->close();
    m_dialog = nullptr;
}

void DocumentSaveDialog::show(QFileDialog* dialog, std::function<void(const QString&)> chosen)
{
    close();
    m_dialog = dialog;
    // No loop of its own: it is opened inside a reply's handler.
    connect(dialog, &QDialog::finished, this, [dialog, chosen](int result) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen(dialog->selectedFiles().first());
    });
    dialog->open();
}

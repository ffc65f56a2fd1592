#pragma once

#include <QString>
#include <QVariantMap>

// One document of the user's document-translation history, built from a server record.
struct FileTransHisData
{
    FileTransHisData() = default;
    explicit FileTransHisData(const QVariantMap& record);

    // Sets the status and the text the page shows for it; error only decides which
    // "aborted" text applies.
    void setTransStatus(const QString& status, const QString& error);
    // Takes the answer of a progress check (its "progress", "trans_status" and
    // "error_message"); returns whether the progress or the status changed.
    bool applyCheck(const QVariantMap& reply);
    // A server record's "progress", bounded to the server's scale of 0..100: a value
    // beyond it would overflow the percentage shown.
    static int progressOf(const QVariantMap& record);
    // Still worth polling: no error and not in a status that ends the work.
    bool isInProgress() const;
    // A status after which the server changes nothing more.
    static bool isFinalStatus(const QString& status);
    // The running human translation, in either spelling the service may use.
    static bool isHumanTranslating(const QString& status);

    QString fileId;
    QString fileName;
    QString sourceType;
    QString sourceLang;
    QString targetLang;
    int progress = 0;
    int wordCount = 0;
    int charCount = 0;
    QString createTime;
    QString completedTime;
    QString transStatus;
    QString timeStr;
    QString errorMessage;
    QString processText;
};

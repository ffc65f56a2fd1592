/*
 * Turns one server record of a translated document into a history row and keeps its status text in
 * step. The constructor copies the fields, bounds the progress, trims the creation time and
 * finally calls setTransStatus. applyCheck later feeds poll replies through the same
 * setTransStatus, so both paths produce the same texts. The statuses "aborted" and "canceled"
 * force progress to -1, which the table model reads as a failure.
 */
#include "model/FileTransHisData.h"

#include <QObject>
#include <QtMath>

FileTransHisData::FileTransHisData(const QVariantMap& record)
    : fileId(record.value(QStringLiteral("file_id")).toString())
    , fileName(record.value(QStringLiteral("file_name")).toString())
    , sourceType(record.value(QStringLiteral("source_type")).toString())
    , sourceLang(record.value(QStringLiteral("source_lang")).toString())
    , targetLang(record.value(QStringLiteral("target_lang")).toString())
    , progress(progressOf(record))
    , wordCount(record.value(QStringLiteral("word_count")).toInt())
    , charCount(record.value(QStringLiteral("char_count")).toInt())
    , createTime(record.value(QStringLiteral("create_time")).toString())
    , completedTime(record.value(QStringLiteral("completed_time")).toString())
    , errorMessage(record.value(QStringLiteral("error_message")).toString())
{
    // Everything from the first dot on is dropped: "10:20:30.5" becomes "10:20:30", and a time
    // without a dot is kept whole.
    const int dot = createTime.indexOf(QLatin1Char('.'));
    timeStr = dot < 0 ? createTime : createTime.left(dot);
    // This runs last because the "translating" text reads progress and the "aborted" text reads
    // the error.
    setTransStatus(record.value(QStringLiteral("trans_status")).toString(), errorMessage);
}

bool FileTransHisData::isHumanTranslating(const QString& status)
{
    return status == QLatin1String("human_translating") || status == QLatin1String("human_translation");
}

bool FileTransHisData::isFinalStatus(const QString& status)
{
    return status == QLatin1String("completed") || status == QLatin1String("aborted")
        || status == QLatin1String("canceled") || status == QLatin1String("human_translation_completed");
}

bool FileTransHisData::isInProgress() const
{
    // An error message ends polling even when the status is not yet final.
    return errorMessage.isEmpty() && !isFinalStatus(transStatus);
}

int FileTransHisData::progressOf(const QVariantMap& record)
{
    return qBound(0, record.value(QStringLiteral("progress")).toInt(), 100);
}

bool FileTransHisData::applyCheck(const QVariantMap& reply)
{
    const int checked = progressOf(reply);
    const QString status = reply.value(QStringLiteral("trans_status")).toString();
    // Compared before setTransStatus, which may rewrite progress. Stored 40 "translating" against
    // a reply of 40 "translating" gives false; a reply of 45 gives true.
    const bool changed = checked != progress || status != transStatus;
    progress = checked;
    // The reply's error only picks the text; the errorMessage field keeps its value from
    // construction.
    setTransStatus(status, reply.value(QStringLiteral("error_message")).toString());
    return changed;
}

void FileTransHisData::setTransStatus(const QString& status, const QString& error)
{
    transStatus = status;
    if (status == QLatin1String("translating")) {
        // The machine translation runs from 11 to 80 on the server's scale.
        const int shown = qMin(qRound((qBound(0, progress, 100) - 11.0) / 69 * 100), 100);
        processText = QObject::tr("正在翻译") + QString::number(shown) + QLatin1Char('%');
    } else if (status == QLatin1String("preparing")) {
        processText = QObject::tr("正在准备");
    } else if (status == QLatin1String("process_src_start")) {
        processText = QObject::tr("将开始解析文件");
    } else if (status == QLatin1String("process_src_file")) {
        processText = QObject::tr("解析文件格式");
    } else if (status == QLatin1String("convert_src_content_file")) {
        processText = QObject::tr("转换文件格式");
    } else if (status == QLatin1String("convert_src_task_doc")) {
        processText = QObject::tr("抽取待翻译内容");
    } else if (status == QLatin1String("translate_waiting")) {
        processText = QObject::tr("等待进入翻译队列");
    } else if (status == QLatin1String("translate_completed")) {
        processText = QObject::tr("完成翻译队列");
    } else if (status == QLatin1String("generate_tgt_task_doc")) {
        processText = QObject::tr("生成译文内容");
    } else if (status == QLatin1String("generate_tgt_content_file")) {
        processText = QObject::tr("合成目标格式");
    } else if (status == QLatin1String("generate_tgt_file")) {
        processText = QObject::tr("导出目标文件");
    } else if (status == QLatin1String("aborted")) {
        // The text depends only on whether the error contains "File is too large".
        processText = error.contains(QLatin1String("File is too large")) ? QObject::tr("出错退出（文件超出限制）")
                                                                          : QObject::tr("出错退出");
        progress = -1;
    } else if (status == QLatin1String("completed")) {
        processText = QObject::tr("自动翻译成功");
    } else if (status == QLatin1String("canceled")) {
        processText = QObject::tr("已取消");
        progress = -1;
    } else if (isHumanTranslating(status)) {
        processText = QObject::tr("正在人工翻译");
    } else if (status == QLatin1String("human_translation_completed")) {
        processText = QObject::tr("人工翻译完成");
    }
}

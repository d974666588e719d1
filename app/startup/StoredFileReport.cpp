/*
 * Turns the problems collected by SafeFile into one warning box. Text groups them by kind and is
 * free of side effects, while ShowPending takes the pending list, formats it and opens the box
 * only if some text came out.
 */
#include "app/startup/StoredFileReport.h"

#include "controls/LangMessageBox.h"

#include <QDir>
#include <QMessageBox>
#include <QWidget>

namespace StoredFileReport {
namespace {

using Kind = SafeFile::Problem::Kind;

struct Section {
    Kind kind;
    const char* heading;
};

// The order here is the order of the sections in the message; a problem whose kind has no entry
// would not be shown.
constexpr Section kSections[] = {
    {Kind::Damaged, "以下文件已损坏，已另存为副本，程序以默认设置运行，保存前不会写入原文件："},
    {Kind::Unreadable, "以下文件无法打开，未作任何改动："},
    {Kind::NotSaved, "以下文件无法保存（磁盘已满或无写入权限），原文件保持不变："},
};

QString Line(const SafeFile::Problem& problem) {
    QString line = QStringLiteral("    ") + QDir::toNativeSeparators(problem.path);
    // Only damaged files have a copy to name: "a.ini" saved as "b.ini" reads "a.ini → b.ini", and
    // an empty copy path gives the note that no copy could be saved.
    if (problem.kind == Kind::Damaged)
        line += problem.copy.isEmpty() ? QStringLiteral("（副本无法保存）")
                                       : QStringLiteral(" → ") + QDir::toNativeSeparators(problem.copy);
    return line;
}

} // namespace

QString Text(const std::vector<SafeFile::Problem>& problems) {
    QStringList lines;
    for (const Section& section : kSections) {
        QStringList entries;
        for (const SafeFile::Problem& problem : problems)
            if (problem.kind == section.kind)
                entries << Line(problem);
        if (entries.isEmpty())
            continue;
        // The blank line goes between sections, so it is left out before the first one that has
        // entries.
        if (!lines.isEmpty())
            lines << QString();
        lines << QString::fromUtf8(section.heading) << entries;
    }
    return lines.join(QLatin1Char('\n'));
}

void ShowPending(QWidget& parent) {
    const QString text = Text(SafeFile::TakeProblems());
    if (text.isEmpty())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, parent.windowTitle(), text, QMessageBox::Ok, &parent);
    box->setObjectName(QStringLiteral("storedFileReport"));
    CentreOnOwnerWhenShown(*box);
    // open() returns at once, so the box must live on the heap and delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace StoredFileReport

/*
 * Reads the two source tables of pictures and texts into rows, and loads compiled translations for
 * the tests. Both readers get their lines from one helper, which drops blank lines and comments,
 * and then split them into columns. A table that cannot be opened yields an empty list, so callers
 * have to check for that themselves.
 */
#include "UiTestTables.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QTranslator>

namespace {

QStringList dataLines(const char* path)
{
    QStringList lines;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        // Kept untrimmed, because a tab at either end marks an empty column in the text table.
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            lines << line;
    }
    return lines;
}

}  // namespace

QList<ImageRow> readImageTable()
{
    QList<ImageRow> rows;
    for (const QString& line : dataLines(OMBREL_IMAGE_TABLE)) {
        const QStringList f = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        if (f.size() < 5)
            continue;
        ImageRow row;
        row.sPath = f.at(0);
        if (f.at(1) == "both" || f.at(1) == "navlo")
            row.roots << "imgnavlo/navloicon";
        if (f.at(1) == "both" || f.at(1) == "img")
            row.roots << "img/icon";
        row.size = QSize(f.at(2).toInt(), f.at(3).toInt());
        rows << row;
    }
    return rows;
}

QList<TextRow> readTextTable()
{
    QList<TextRow> rows;
    const QStringList lines = dataLines(OMBREL_TEXT_TABLE);
    for (int i = 1; i < lines.size(); ++i) {  // line 0 names the columns
        const QStringList f = lines.at(i).split('\t');
        // Exactly three columns make a row; texts may contain spaces, so only tabs separate them.
        if (f.size() == 3)
            rows << TextRow{f.at(0), f.at(1), f.at(2)};
    }
    return rows;
}

QTranslator* loadTranslation(const QString& sBrand, const QString& sLanguage)
{
    auto* translator = new QTranslator;
    if (!translator->load(QString(":/trans/translate/%1_%2.qm").arg(sBrand, sLanguage))) {
        delete translator;
        return nullptr;
    }
    return translator;
}

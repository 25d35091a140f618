#pragma once

// The source tables of the look (images.tsv, texts.tsv) as the tests and the preview
// read them.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

struct ImageRow {
    QString sPath;        // below the tree root
    QStringList roots;    // "imgnavlo/navloicon", "img/icon"
    QSize size;
};

struct TextRow {
    QString sKey;
    QString sEnglish;
    QString sChinese;
};

QList<ImageRow> readImageTable();
QList<TextRow> readTextTable();

// Loads ":/trans/translate/<brand>_<lang>.qm" into a new translator (nullptr on failure).
class QTranslator* loadTranslation(const QString& sBrand, const QString& sLanguage);

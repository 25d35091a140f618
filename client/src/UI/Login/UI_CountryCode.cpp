/*
 * Shows the areas as one table column and reports the clicked one by name. The area vector is the
 * source of the rows: setting a list or moving an area to the top rebuilds the whole table from
 * it. A click cuts the name back out of the row text, so RowText and onCellClicked must agree on
 * the separator.
 */
#include "UI/Login/UI_CountryCode.h"

#include <QFocusEvent>
#include <QScrollBar>
#include <QTableWidget>

#include <glog/logging.h>

#include "Common/ConfigMgr.h"
#include "Common/SharedConstants.h"
#include "ui_UI_CountryCode.h"

namespace {

constexpr int kPaddedDigits = 8;
const QString kSeparator = QStringLiteral("  ");

}  // namespace

UI_CountryCode::UI_CountryCode(QWidget* parent) : QWidget(parent), ui(new Ui::UI_CountryCode)
{
    ui->setupUi(this);
    // As a popup this is a window of its own even with a parent, and a click outside closes it.
    setWindowFlags(Qt::Popup);
    setStyleSheet(STYLE_COUNTRY_LIST_FRAME);
    ui->tableWidget->setStyleSheet(STYLE_COUNTRY_LIST_ITEMS);
    ui->tableWidget->verticalScrollBar()->setStyleSheet(STYLE_COUNTRY_LIST_SCROLLBAR);
    connect(ui->tableWidget, &QTableWidget::cellClicked, this, &UI_CountryCode::onCellClicked);
}

UI_CountryCode::~UI_CountryCode()
{
    delete ui;
}

QString UI_CountryCode::RowText(const AreaInfo_t& area, bool bEnglish)
{
    const QString code = QString::number(area.code);
    // Code 86 is six digits short of 8, so twelve spaces follow it.
    const int missing = qMax(0, kPaddedDigits - code.size());
    return code + kSeparator.repeated(missing) + (bEnglish ? area.en : area.zh);
}

void UI_CountryCode::SetAreaList(QVector<AreaInfo_t> list)
{
    m_vecAreas = std::move(list);
    const bool english = ConfigMgr::getInstance()->GetCurLanguage() == LANGUAGE_EN_US;
    // This deletes the old items; the table takes ownership of each new one in setItem.
    ui->tableWidget->clear();
    ui->tableWidget->setRowCount(m_vecAreas.size());
    QFont rowFont = ui->tableWidget->font();
    rowFont.setPixelSize(14);
    for (int row = 0; row < m_vecAreas.size(); ++row) {
        auto* item = new QTableWidgetItem(RowText(m_vecAreas.at(row), english));
        item->setFont(rowFont);
        ui->tableWidget->setItem(row, 0, item);
        ui->tableWidget->setRowHeight(row, kRowHeight);
    }
}

void UI_CountryCode::ShowRegion(int nCode, const QString& sLocale, const QString& sRegion)
{
    if (nCode == -1 || sLocale.isEmpty() || sRegion.isEmpty()) {
        LOG(ERROR) << "ShowRegionSignal Param Error. code:" << nCode << " locale:" << sLocale.toStdString()
                   << " region:" << sRegion.toStdString();
        return;
    }
    for (int i = 0; i < m_vecAreas.size(); ++i) {
        const AreaInfo_t& area = m_vecAreas.at(i);
        if (area.code == nCode && area.locale == sLocale && area.region == sRegion) {
            // The other areas keep their relative order: moving index 3 gives 3, 0, 1, 2.
            m_vecAreas.move(i, 0);
            break;
        }
    }
    // The rows are rebuilt even without a match, which also brings them to the current language.
    SetAreaList(m_vecAreas);
}

void UI_CountryCode::onCellClicked(int nRow, int /*nColumn*/)
{
    const QTableWidgetItem* item = ui->tableWidget->item(nRow, 0);
    if (!item)
        return;
    // For 86 the split gives the code, five empty parts and the name. This relies on a code
    // shorter than 8 digits and a name without two spaces in a row.
    const QString name = item->text().split(kSeparator, Qt::KeepEmptyParts).last();
    hide();
    emit ChooseRegionSignal(name);
}

void UI_CountryCode::focusInEvent(QFocusEvent* /*event*/) {}

void UI_CountryCode::focusOutEvent(QFocusEvent* /*event*/)
{
    hide();
}

void UI_CountryCode::enterEvent(QEvent* /*event*/) {}

void UI_CountryCode::leaveEvent(QEvent* /*event*/)
{
    hide();
}

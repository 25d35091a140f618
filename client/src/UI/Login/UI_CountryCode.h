#pragma once

// The region picker: a pop-up list of the areas a user can sign in from, each row the
// dialling code and the name in the interface language. The area the account page holds
// moves to the top each time it opens. A click, the loss of focus and the mouse leaving
// hide it. GUI thread.

#include <QVector>
#include <QWidget>

#include "Common/AreaInfo.h"

namespace Ui {
class UI_CountryCode;
}

class UI_CountryCode final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_CountryCode)

public:
    static constexpr int kRowHeight = 40;

    explicit UI_CountryCode(QWidget* parent = nullptr);
    ~UI_CountryCode() override;

    void SetAreaList(QVector<AreaInfo_t> list);
    // Moves the area with this code, locale and region to the top; does not show.
    void ShowRegion(int nCode, const QString& sLocale, const QString& sRegion);

    // The row of an area: its code, two spaces per digit short of 8, its name.
    static QString RowText(const AreaInfo_t& area, bool bEnglish);

signals:
    // The clicked area's name as shown.
    void ChooseRegionSignal(QString sLocale);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void onCellClicked(int nRow, int nColumn);

    Ui::UI_CountryCode* ui = nullptr;
    QVector<AreaInfo_t> m_vecAreas;
};

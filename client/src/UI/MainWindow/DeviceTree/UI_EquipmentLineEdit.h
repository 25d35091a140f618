#pragma once

// The search box above the device tree, with its search button inside. Return searches at
// once; the button ignores clicks for 2000 ms after each one. GUI thread only.

#include <QLineEdit>
#include <QString>

class QPushButton;
class QTimer;

class UI_EquipmentLineEdit final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY(UI_EquipmentLineEdit)

public:
    explicit UI_EquipmentLineEdit(QWidget* parent = nullptr);
    ~UI_EquipmentLineEdit() override;

signals:
    void sig_Search(QString sText);
    void sig_DoubleClickItem();  // declared for the panel; never emitted

private:
    void onSearchClicked();

    QPushButton* m_pSearchButton = nullptr;
    QTimer* m_pUnblock = nullptr;  // "searchUnblockTimer": lets the button's clicks through again
};

#pragma once

// The help centre: how to reach customer service, with a button that copies the
// address. Only the e-mail row is offered; the online-service and telephone rows stay
// hidden. Its owner asks for the customer-service configuration by emitting
// sig_GetCustomerConfig on it and calls HandleNavlo when the answer arrives. Created once
// by the login window without a parent and kept for the life of the process. GUI thread.

#include "UI/MainWindow/UI_MoveWidget.h"

class QLabel;
class QLayout;
class UI_PopupTips;

namespace Ui {
class UI_CustomerServiceCenter;
}

class UI_CustomerServiceCenter final : public UI_MoveWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_CustomerServiceCenter)

public:
    // The copy tip shows this far below the popup.
    static constexpr int kTipGap = 20;

    explicit UI_CustomerServiceCenter(QWidget* parent = nullptr);
    ~UI_CustomerServiceCenter() override;

    // The signed-in account's user id, or the machine's identifier before sign-in.
    void SetServiceUserId(const QString& sId);
    const QString& ServiceUserId() const { return m_sServiceUserId; }
    // Fills and shows the popup where it is.
    void HandleNavlo();

signals:
    void sig_GetCustomerConfig();
    void sig_Close();

private:
    static void hideRow(QLayout* row);
    void copy(const QLabel* label);
    void openOnlineService();

    Ui::UI_CustomerServiceCenter* ui = nullptr;
    QString m_sServiceUserId;
    // Never set: the online-service row is not offered.
    QString m_sChatAddress;
    UI_PopupTips* m_pCopyTips = nullptr;
};

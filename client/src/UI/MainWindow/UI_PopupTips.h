#pragma once

// A one-line message window that hides itself a number of seconds after it was shown.
// Each owner creates its own without a parent, places it with move() and shows it; a
// show while the tip is up neither restarts nor extends it. GUI thread.

#include <QWidget>

class QTimer;

namespace Ui {
class UI_PopupTips;
}

class UI_PopupTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PopupTips)

public:
    explicit UI_PopupTips(QWidget* parent = nullptr);
    ~UI_PopupTips() override;

    // Takes effect at once, also while the tip is up.
    void SetTipsText(const QString& sText);
    // Shows the tip for nSeconds unless its timer already runs.
    void ShowPopupTips(int nSeconds);
    // Hides the tip; its timer runs on, so a show before it expires shows nothing.
    void HidePopupTips();

public slots:
    void slot_ClosePopupTips();

private:
    Ui::UI_PopupTips* ui = nullptr;
    QTimer* m_pTimer = nullptr;
    int m_nSeconds = 0;
};

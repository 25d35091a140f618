#pragma once

// One notice for a planned service stop and for optional and forced upgrades, told
// apart by its NoticeType. Its owner gives it the text and the type; it sets its title
// and captions and reports the user's choice by signals, acting by the stored type. A
// forced upgrade cannot be closed, only left through Exit. Each owner creates one
// without a parent. GUI thread.

#include "UI/MainWindow/UI_MoveWidget.h"

class QCloseEvent;

namespace Ui {
class UI_UpgradeNotice;
}

enum NoticeType {
    _ServerStop = 1000,
    _EnableUpgrade = 2001,
    _ForceUpgrade = 2002,
};

class UI_UpgradeNotice final : public UI_MoveWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_UpgradeNotice)

public:
    explicit UI_UpgradeNotice(QWidget* parent = nullptr);
    ~UI_UpgradeNotice() override;

    // The address sig_StartUpgrade carries; set before SetNoticeType for an upgrade.
    void SetUpgradeUrl(const QString& sUrl);
    // Text, type, title and captions; shows the notice (a shown one changes in place).
    void SetNoticeType(const QString& sContent, int nType);

signals:
    void sig_Known();
    void sig_ContactUs();
    void sig_StartUpgrade(QString sUrl);
    void sig_CancelUpgrade();
    void sig_ForceExit();

public slots:
    void Confirm();
    void Cancel();
    void Close();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::UI_UpgradeNotice* ui = nullptr;
    // No NoticeType until the first SetNoticeType, so no button acts before it.
    int m_nNoticeType = 0;
    QString m_sUpgradeUrl;
};

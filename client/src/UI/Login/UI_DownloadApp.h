#pragma once

// Page 2 of the login window: the QR code of the mobile app and a link back to the
// password login. GUI thread.

#include <QWidget>

namespace Ui {
class UI_DownloadApp;
}

class UI_DownloadApp final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_DownloadApp)

public:
    explicit UI_DownloadApp(QWidget* parent = nullptr);
    ~UI_DownloadApp() override;

signals:
    void sig_ShowLoginNext();

private:
    Ui::UI_DownloadApp* ui = nullptr;
};

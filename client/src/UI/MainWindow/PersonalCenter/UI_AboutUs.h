#pragma once

// The about dialog of the personal centre: the client version with the start-date label,
// the company line, and the links to the user agreement and the privacy policy on the
// account server of the signed-in region, opened in the desktop's browser. GUI thread.

#include <QWidget>

namespace Ui {
class UI_AboutUs;
}

class UI_AboutUs final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_AboutUs)

public:
    explicit UI_AboutUs(QWidget* parent = nullptr);
    ~UI_AboutUs() override;

private:
    // Closes the dialog, then opens the page at that path of the account server.
    void openServerPage(const QString& sPath);

    Ui::UI_AboutUs* ui = nullptr;
};

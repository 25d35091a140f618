#pragma once

// The confirmation of a deletion of alarm messages: a frameless top-level window, made
// once by the page and only hidden and shown again. GUI thread.

#include <QWidget>

namespace Ui {
class UI_DeleteMsgWidget;
}

class UI_DeleteMsgWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_DeleteMsgWidget)

public:
    explicit UI_DeleteMsgWidget(QWidget* parent = nullptr);
    ~UI_DeleteMsgWidget() override;

signals:
    // Delete was pressed; the window hides right after.
    void sig_ConfirmDeleteMsg();

private:
    Ui::UI_DeleteMsgWidget* ui = nullptr;
};

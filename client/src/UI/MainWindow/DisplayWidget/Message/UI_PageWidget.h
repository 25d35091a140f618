#pragma once

// The page switcher under a paged list: left arrow, page number, right arrow. It knows
// neither the pages nor the list: it asks its owner for the previous, the next or a typed
// page, and the owner fills what it can and writes the page shown back with SetCurPage.
// GUI thread.

#include <QWidget>

namespace Ui {
class UI_PageWidget;
}

class UI_PageWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PageWidget)

public:
    explicit UI_PageWidget(QWidget* parent = nullptr);
    ~UI_PageWidget() override;

    // The field's number; 0 when it holds none.
    int GetCurPage() const;
    // Writes the number into the field; emits nothing.
    void SetCurPage(int page);

signals:
    // The left button asks for the field's number - 1, the right one for + 1, unbounded.
    void sig_ChangePage(int page);
    // Editing of the field finished (Return, or the focus leaving it) with a number.
    void sig_LineChangePage(int page);

private:
    Ui::UI_PageWidget* ui = nullptr;
};

#pragma once

// One cell of the six-digit code entry: it takes one decimal digit, hands the focus on
// to the next cell once it holds one, and moves between cells with Backspace and the
// arrow keys. No meta-object of its own: find cells by object name. GUI thread.

#include <QLineEdit>

class QKeyEvent;

class UI_LoginCodeLineEdit final : public QLineEdit {
public:
    explicit UI_LoginCodeLineEdit(QWidget* parent = nullptr);
    ~UI_LoginCodeLineEdit() override;

    // The neighbours are not owned; null ends the chain.
    void setPrevEdit(UI_LoginCodeLineEdit* pPrev);
    void setNextEdit(UI_LoginCodeLineEdit* pNext);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void focus(UI_LoginCodeLineEdit* cell);

    UI_LoginCodeLineEdit* m_pPrev = nullptr;
    UI_LoginCodeLineEdit* m_pNext = nullptr;
};

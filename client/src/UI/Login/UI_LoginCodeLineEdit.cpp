/*
 * Keeps one digit per cell and passes the keyboard focus along a chain of neighbours set with
 * setPrevEdit and setNextEdit. A first digit moves the focus through textEdited, while Backspace,
 * the arrows and a digit over a filled cell are handled in keyPressEvent before the base class
 * sees them.
 */
#include "UI/Login/UI_LoginCodeLineEdit.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "Common/SharedConstants.h"

UI_LoginCodeLineEdit::UI_LoginCodeLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1}")), this));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QFont cellFont = font();
    cellFont.setPointSize(36);
    setFont(cellFont);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(STYLE_VERIFICATION_CODE_INPUT);
    // clear() and setText do not emit textEdited, so only an edit by the user moves the focus
    // here.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty())
            focus(m_pNext);
    });
}

UI_LoginCodeLineEdit::~UI_LoginCodeLineEdit() = default;

void UI_LoginCodeLineEdit::setPrevEdit(UI_LoginCodeLineEdit* pPrev)
{
    m_pPrev = pPrev;
}

void UI_LoginCodeLineEdit::setNextEdit(UI_LoginCodeLineEdit* pNext)
{
    m_pNext = pNext;
}

void UI_LoginCodeLineEdit::focus(UI_LoginCodeLineEdit* cell)
{
    if (cell)
        cell->setFocus(Qt::OtherFocusReason);
}

void UI_LoginCodeLineEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace) {
        // Clears this cell only; the previous cell keeps its digit.
        if (!text().isEmpty())
            clear();
        focus(m_pPrev);
    } else if (key == Qt::Key_Left) {
        focus(m_pPrev);
    } else if (key == Qt::Key_Right) {
        focus(m_pNext);
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9 && !text().isEmpty()) {
        // A digit typed over a filled cell replaces it; typing it edits the text, so the
        // code is checked again.
        clear();
        // In a cell holding 5, a typed 7 would make 57, which the validator refuses; after clear()
        // the base class inserts it as the only digit.
        QLineEdit::keyPressEvent(event);
        focus(m_pNext);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

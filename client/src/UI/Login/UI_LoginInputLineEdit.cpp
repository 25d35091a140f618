/*
 * Builds a line edit with an icon and a button laid over it and lets one mode decide how it
 * behaves. setInputMode stores the mode and applies its settings; onAction later reads the same
 * mode to tell what a click on the button means: a signal for the page, or switching the password
 * between masked and plain.
 */
#include "UI/Login/UI_LoginInputLineEdit.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>

#include "Common/SharedConstants.h"

namespace {

constexpr int kIconSize = 24;

}  // namespace

UI_LoginInputLineEdit::UI_LoginInputLineEdit(QWidget* parent)
    : QLineEdit(parent), m_pIcon(new QLabel(this)), m_pAction(new QPushButton(this))
{
    m_pIcon->setObjectName(QStringLiteral("label_Icon"));
    m_pIcon->setFixedSize(kIconSize, kIconSize);
    m_pIcon->setScaledContents(true);
    m_pIcon->setStyleSheet(STYLE_LOGIN_INPUT_ICON);

    m_pAction->setObjectName(QStringLiteral("pushButton_Action"));
    m_pAction->setFixedSize(kIconSize, kIconSize);
    m_pAction->setIconSize(QSize(kIconSize, kIconSize));
    m_pAction->setCursor(Qt::PointingHandCursor);
    m_pAction->setStyleSheet(STYLE_LOGIN_INPUT_ACTION);

    // The layout sits on the line edit itself; the expanding spacer pushes the icon to the left
    // edge and the button to the right.
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_pIcon);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_pAction);

    setEchoMode(QLineEdit::Normal);
    setPointSize12();
    // Limits typing only: setText is not held to it, which lets the region field show a code, a
    // space and a name.
    setValidator(new QRegularExpressionValidator(QRegularExpression(LOGIN_INPUT_PATTERN), this));
    setStyleSheet(STYLE_LOGIN_INPUT);
    connect(m_pAction, &QPushButton::clicked, this, &UI_LoginInputLineEdit::onAction);
}

UI_LoginInputLineEdit::~UI_LoginInputLineEdit() = default;

void UI_LoginInputLineEdit::setPointSize12()
{
    QFont fieldFont = font();
    fieldFont.setPointSize(12);
    setFont(fieldFont);
}

void UI_LoginInputLineEdit::setInputMode(const QString& sIconPath, const QString& sActionIconPath,
                                         const QString& sPlaceholder, int nMode)
{
    // No mode undoes what another one set: a field taken from ModeRegion to ModeAccount would stay
    // read-only, so give each field its mode once. A value outside the three sets only the
    // pictures and the placeholder.
    m_nMode = nMode;
    if (nMode == ModeRegion) {
        setReadOnly(true);
    } else if (nMode == ModeAccount) {
        m_pAction->hide();
    } else if (nMode == ModePassword) {
        setEchoMode(QLineEdit::Password);
        setPointSize12();
    }
    m_pIcon->setPixmap(QPixmap(sIconPath));
    m_pAction->setIcon(QIcon(sActionIconPath));
    m_pAction->setIconSize(QSize(kIconSize, kIconSize));
    setPlaceholderText(sPlaceholder);
}

void UI_LoginInputLineEdit::onAction()
{
    if (m_nMode == ModeRegion) {
        emit ShowRegionSignal();
    } else if (m_nMode == ModeAccount) {
        emit ShowAccountSignal();
    } else if (m_nMode == ModePassword) {
        // Read before the switch, since it decides both the new echo mode and the icon: masked
        // text becomes plain with IMG_LOGIN_EYE, plain text becomes masked with IMG_LOGIN_EYEOFF.
        const bool masked = echoMode() == QLineEdit::Password;
        setEchoMode(masked ? QLineEdit::Normal : QLineEdit::Password);
        m_pAction->setIcon(QIcon(masked ? IMG_LOGIN_EYE : IMG_LOGIN_EYEOFF));
        setPointSize12();
        m_pAction->setIconSize(QSize(kIconSize, kIconSize));
    }
}

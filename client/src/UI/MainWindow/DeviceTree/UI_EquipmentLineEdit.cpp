/*
 * Lays a search button over the right end of a line edit and turns both Return and the button into
 * one signal carrying the text as it stands. Return emits every time; a click mutes the button
 * first and starts a single-shot timer that unmutes it.
 */
#include "UI/MainWindow/DeviceTree/UI_EquipmentLineEdit.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTimer>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"

namespace {

constexpr int kBlockMs = 2000;

}  // namespace

UI_EquipmentLineEdit::UI_EquipmentLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QLineEdit{color:rgba(255,255,255,35%);font-size:12px;padding-left:2px;background:transparent;"
        "border:1px solid #333333;border-radius:2px;}"
        "QLineEdit:focus{border:1px solid #FFD70010;}"));
    setPlaceholderText(trKey("InputSearchDevice"));
    setEchoMode(QLineEdit::Normal);

    m_pSearchButton = new QPushButton(this);
    m_pSearchButton->setObjectName(QStringLiteral("pushButton_Search"));
    m_pSearchButton->setIcon(QIcon(IMG_MAIN_SEARCH));
    m_pSearchButton->setStyleSheet(QStringLiteral("border: none;margin-right: 2px;padding-right: 0;"));
    m_pSearchButton->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 0, 0, 0);
    // The stretch takes up the free width and so keeps the button at the right edge.
    layout->addStretch();
    layout->addWidget(m_pSearchButton, 0, Qt::AlignRight);
    // Typed text stops short of the button.
    setTextMargins(0, 0, m_pSearchButton->sizeHint().width(), 0);

    m_pUnblock = new QTimer(this);
    m_pUnblock->setObjectName(QStringLiteral("searchUnblockTimer"));
    m_pUnblock->setSingleShot(true);
    m_pUnblock->setInterval(kBlockMs);
    // Blocking only silences the button: it stays enabled and looks the same, and clicks made
    // meanwhile are dropped, not queued.
    connect(m_pUnblock, &QTimer::timeout, this, [this] { m_pSearchButton->blockSignals(false); });
    connect(m_pSearchButton, &QPushButton::clicked, this, &UI_EquipmentLineEdit::onSearchClicked);
    connect(this, &QLineEdit::returnPressed, this, [this] { emit sig_Search(text()); });
}

UI_EquipmentLineEdit::~UI_EquipmentLineEdit() = default;

void UI_EquipmentLineEdit::onSearchClicked()
{
    // A second click within the pause is lost.
    m_pSearchButton->blockSignals(true);
    // The timer starts after the emit, so the pause is counted from the return of directly
    // connected receivers.
    emit sig_Search(text());
    m_pUnblock->start();
}

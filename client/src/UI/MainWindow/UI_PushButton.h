#pragma once

// The icon button of the tool bars: a style number picks its icons and icon size from
// one fixed table, and the number doubles as the state the page reads back. GUI thread.

#include <QPushButton>
#include <QSize>
#include <QString>

class QWidget;

class UI_PushButton : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PushButton)

public:
    explicit UI_PushButton(QWidget* parent = nullptr, int nStyle = 0);
    ~UI_PushButton() override;

    // Stores the number; applies its row of the table when there is one. Numbers without
    // a row (0, 37-44, 62, 63, above 70) are pure state markers and keep the icon.
    void setButtonStyle(int nStyle);
    int buttonStyle() const;

    // The normal image for the enabled look, the disabled image (may be empty: Qt then
    // derives a disabled look from the normal one) and the icon size.
    void setIconFiles(const QString& sNormalFile, const QString& sDisabledFile, const QSize& size);

private:
    int m_nStyle = 0;
};

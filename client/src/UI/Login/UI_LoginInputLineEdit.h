#pragma once

// A field of the account login page: a leading icon, the text, and a trailing action
// button whose meaning depends on the mode (0 region: open the region picker; 1 account:
// unused, hidden; 2 password: show or mask the password). Accepts only ASCII letters,
// digits and the login marks, no spaces. GUI thread.

#include <QLineEdit>

class QLabel;
class QPushButton;

class UI_LoginInputLineEdit final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LoginInputLineEdit)

public:
    enum Mode { ModeRegion = 0, ModeAccount = 1, ModePassword = 2 };

    explicit UI_LoginInputLineEdit(QWidget* parent = nullptr);
    ~UI_LoginInputLineEdit() override;

    void setInputMode(const QString& sIconPath, const QString& sActionIconPath, const QString& sPlaceholder,
                      int nMode);

signals:
    void ShowRegionSignal();
    void ShowAccountSignal();

private:
    void onAction();
    void setPointSize12();

    QLabel* m_pIcon = nullptr;
    QPushButton* m_pAction = nullptr;
    int m_nMode = ModeRegion;
};

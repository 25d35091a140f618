/*
 * Turns arrow clicks and finished edits into page requests. The number in the field is the only
 * state: it is read afresh for each request, and an arrow does not change it, so the display moves
 * only when the owner answers with SetCurPage.
 */
#include "UI/MainWindow/DisplayWidget/Message/UI_PageWidget.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

#include <glog/logging.h>

#include "ui_UI_PageWidget.h"

namespace {

const char kButtonStyle[] = "background-color:#000000;border:1px solid #2D2D2E;border-radius:2px;";
const char kFieldStyle[] =
    "background-color:#000000;color:#D9FFFFFF;border:1px solid #2D2D2E;border-radius:2px;font-size:16px;";
constexpr int kLastPage = 999999;

}  // namespace

UI_PageWidget::UI_PageWidget(QWidget* parent) : QWidget(parent), ui(new Ui::UI_PageWidget)
{
    ui->setupUi(this);
    ui->pushButton_Left->setStyleSheet(QString::fromLatin1(kButtonStyle));
    ui->pushButton_Right->setStyleSheet(QString::fromLatin1(kButtonStyle));
    ui->lineEdit->setStyleSheet(QString::fromLatin1(kFieldStyle));
    ui->lineEdit->setValidator(new QIntValidator(0, kLastPage, ui->lineEdit));

    // An empty field reads as 0, so the left arrow then asks for page -1 and the right one for
    // page 1; the owner must handle numbers outside its list.
    connect(ui->pushButton_Left, &QPushButton::clicked, this, [this] { emit sig_ChangePage(GetCurPage() - 1); });
    connect(ui->pushButton_Right, &QPushButton::clicked, this, [this] { emit sig_ChangePage(GetCurPage() + 1); });
    // Only acceptable input ends editing, so an empty field emits nothing.
    connect(ui->lineEdit, &QLineEdit::editingFinished, this, [this] {
        LOG(INFO) << "editingFinished";
        emit sig_LineChangePage(GetCurPage());
        LOG(INFO) << "editingFinished sig_ChangePage";
    });
}

UI_PageWidget::~UI_PageWidget()
{
    // A field that has the focus ends its editing once more while the window goes down.
    disconnect(ui->lineEdit, nullptr, this, nullptr);
    delete ui;
}

int UI_PageWidget::GetCurPage() const
{
    return ui->lineEdit->text().toInt();
}

void UI_PageWidget::SetCurPage(int page)
{
    // Setting text from code does not raise editingFinished, so an owner may call this while
    // handling a request without starting another.
    ui->lineEdit->setText(QString::number(page));
}

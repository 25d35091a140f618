/*
 * Shows a fixed text, translated once at construction; it has no timer or progress, so its owner
 * decides when it appears.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_LiveLoading.h"

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_LiveLoading.h"

UI_LiveLoading::UI_LiveLoading(QWidget* parent) : QWidget(parent), ui(new Ui::UI_LiveLoading)
{
    ui->setupUi(this);
    setStyleSheet(STYLE_LIVE_LOADING);
    ui->label->setStyleSheet(STYLE_LIVE_LOADING_TEXT);
    ui->label->setText(trKey("Live Loading"));
}

UI_LiveLoading::~UI_LiveLoading()
{
    delete ui;
}

#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLineCursor.h"

#include <QMouseEvent>

#include "ui_UI_TimeLineCursor.h"

UI_TimeLineCursor::UI_TimeLineCursor(QWidget* parent) : QLabel(parent), ui(new Ui::UI_TimeLineCursor)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->label->setAttribute(Qt::WA_TranslucentBackground);
    // The picture never takes the mouse: every event is the cursor's own.
    ui->label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

UI_TimeLineCursor::~UI_TimeLineCursor()
{
    delete ui;
}

// The events are accepted so that they never reach the time line beneath, where a press
// would start scrolling the line.
void UI_TimeLineCursor::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_nGlobalX = event->globalX();
    emit sig_CursorbMoving(true);
}

void UI_TimeLineCursor::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_nGlobalX = event->globalX();
    emit sig_CursorbMoving(false);
}

void UI_TimeLineCursor::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_nGlobalX = event->globalX();
    emit sig_CursorMove();
}

// Only the inner picture shows.
void UI_TimeLineCursor::paintEvent(QPaintEvent*) {}

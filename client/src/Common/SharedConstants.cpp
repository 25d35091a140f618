/*
 * Builds the look of the client as namespace-scope constants: palette colours, Qt style sheets,
 * resource paths of images, and a few texts, patterns and codes. They are set up before main()
 * runs, from top to bottom, so a constant or helper that another initialiser reads must stay above
 * it. Small helpers turn a short file name into a resource path and then into a style sheet. Code
 * in other source files must not read these constants from its own static initialisers, because
 * C++ leaves the order between source files open. Values that depend on the deployment are
 * functions instead and are looked up at each call.
 */
#include "Common/SharedConstants.h"

#include <QDateTime>

#include "Common/SharedTexts.h"
#include "deployment/Deployment.h"

// The compiled-in images and translations live in this library's resource object; naming
// its initialiser here makes every program that reads a constant link the resources too.
static void initLookResources()
{
    // Q_INIT_RESOURCE declares an external function and may not be used inside a namespace. The
    // wrapper therefore stays at global scope, outside the unnamed namespace that calls it; moved
    // in there, the macro would refer to a function in the wrong namespace and the link would
    // fail.
    Q_INIT_RESOURCE(look_resources);
}

namespace {

// Holds no data: constructing one is the whole point, since it runs the resource initialiser as a
// side effect of static initialisation, without a call from main().
struct ResourceRegistration {
    ResourceRegistration() { initLookResources(); }
};
// Nothing refers to this object by name, yet it must stay: without it initLookResources() would
// not be called. It stands above the constants so that the resources are registered before any
// path or style below is built.
const ResourceRegistration s_resources;

// The common root of the picture paths; the leading ":" makes Qt look in the compiled-in resources
// instead of on disk. navlo() reads it while later constants are being initialised, so moved below
// them it would be used before it was constructed.
const QString kNavlo = QStringLiteral(":/imgnavlo/navloicon/");

// Turns a path relative to the icon root into a full resource path: "Login/eye.png" gives
// ":/imgnavlo/navloicon/Login/eye.png". It only joins text and does not check that the picture
// exists, so a misspelt name shows up only when something tries to load it.
QString navlo(const char* file)
{
    // QLatin1String reads the name byte by byte as Latin-1, so file names passed in have to stay
    // plain ASCII to match their resource entries.
    return kNavlo + QLatin1String(file);
}

// Gives a complete rule with a QPushButton selector, so it styles push buttons and leaves other
// widget types alone. The picture path replaces %1; any other percent sign followed by a digit in
// this text would be taken as a placeholder too.
QString pageButton(const char* file)
{
    return QStringLiteral("QPushButton{   border:none;   border-radius:0px;    image: url(%1);}")
        .arg(navlo(file));
}

// The QWidget selector also matches every subclass, and a style sheet reaches the children of the
// widget it is set on. A child inside such a widget therefore shows the same picture unless its
// own style sets another image; STYLE_PTZ_DIRECTION_BUTTON does that with an empty url().
QString imageWidget(const char* file)
{
    return QStringLiteral("QWidget{   border:none;   image: url(%1);}").arg(navlo(file));
}

// Differs from pageButton() in its near-black fill, which shows wherever the picture is
// transparent or does not cover the button.
QString speedButton(const char* file)
{
    return QStringLiteral("QPushButton{   border:none;   image: url(%1);   background-color:#111111;}")
        .arg(navlo(file));
}

}  // namespace

// ---- palette ------------------------------------------------------------------------
const QString COLOR_ACCENT = QStringLiteral("#D70010");
// The style sheets below repeat these colours as literal text and do not read the palette.
// Changing COLOR_DIALOG_BG, for instance, leaves every "#1F1F1F" in the styles as it was, so a
// change of colour has to be made in both places.
const QString COLOR_DIALOG_BG = QStringLiteral("#1F1F1F");
const QString COLOR_PANEL_BG = QStringLiteral("#1C1C1E");
const QString COLOR_POPUP_BG = QStringLiteral("#1A1A1A");
const QString COLOR_BORDER = QStringLiteral("#333333");
// Qt reads eight hex digits as alpha first, then red, green and blue, unlike CSS on the web, which
// puts alpha last. D9 is 217 of 255, so this is white at 85 %; A6 in the next constant is 166 of
// 255, or 65 %.
const QString COLOR_TEXT = QStringLiteral("#D9FFFFFF");
const QString COLOR_TEXT_SECONDARY = QStringLiteral("#A6FFFFFF");
const QString COLOR_ONLINE = QStringLiteral("#0CD166");
const QString COLOR_OFFLINE = QStringLiteral("#ABABAB");
// The accent as a QColor, for code that needs a colour object and not style text. The leading FF
// is full alpha, so it is the same red as "#D70010": 215, 0, 16.
const QColor ACCENT_COLOR = QColor(QStringLiteral("#FFD70010"));

// ---- shared element styles ------------------------------------------------------------
const QString STYLE_TOOLTIP = QStringLiteral(
    "QToolTip {   background: #1A1A1A;   color: #CCCCCC;   border: 1px solid #232323;   "
    "border-radius: 2px;   font: 14px;}");
const QString STYLE_PRIMARY_BUTTON = QStringLiteral(
    "QPushButton{   color:#FFFFFF;   font-size: 14px;   background-color:#FFD70010;   "
    "border-radius:2px; }");
// The outline is white at alpha 33 hex, 51 of 255 or 20 %, so its visible shade depends on what is
// drawn behind it.
const QString STYLE_SECONDARY_BUTTON = QStringLiteral(
    "QPushButton{   color:#A6FFFFFF;   font-size: 14px;   background-color:#FF1F1F1F;   "
    "border:1px solid #33FFFFFF;   border-radius:2px; }");
const QString STYLE_LOGIN_BUTTON = QStringLiteral(
    "QPushButton{   color:#FFFFFF;   font-size: 18px;   background-color:#D70010;   "
    "border-radius:3px; }QPushButton::disabled{   color:#000000;   font-size: 18px;   "
    "background-color:#999999;   border-radius:3px; }");
// Typed text starts 36 px from the left and stops 30 px before the right edge, which leaves room
// at both ends for small widgets laid over the field. The border is 1 px wide with and without
// focus, so only its colour changes and the text does not move.
const QString STYLE_LOGIN_INPUT = QStringLiteral(
    "QLineEdit{   color:#CCCCCC;   background-color: #1F1F1F;   padding-left:36px;   "
    "padding-right:30px;   text-align:left;   border: 1px solid #333333;   border-radius:2px;   "
    "font-size:14px;}QLineEdit:focus{   border: 1px solid #FFD70010;}");
// The focus rule repeats all the values and changes only the border colour. Keeping both borders
// at 2 px matters: a different width would shift the 42 px digits each time the focus moves.
const QString STYLE_VERIFICATION_CODE_INPUT = QStringLiteral(
    "QLineEdit{   background-color: #1C1C1E;   color:#FFFFFF;   border: 2px solid #333333;   "
    "border-radius:4px;    font-size: 42px;}QLineEdit:focus{   background-color: #1C1C1E;   "
    "color:#FFFFFF;   border: 2px solid #FFD70010;   border-radius:4px;    font-size: 42px;}");
// Hovered and selected rows use the same half-transparent accent (80 hex is 128 of 255, about 50
// %), so the two states cannot be told apart by colour.
const QString STYLE_COUNTRY_LIST_ITEMS = QStringLiteral(
    "QTableView::item{   font-size:14px;   color:#D9FFFFFF;   height:36px;   "
    "background-color:#1F1F1F;   border:1px solid #333333;   padding-left:36px;}"
    "QTableView::item:hover {   background-color:#80D70010;   color:#D9FFFFFF;}"
    "QTableView::item:selected {   background-color:#80D70010;   color:#D9FFFFFF;}");
// The add-line and sub-line parts are the arrow buttons at the ends; zero size removes them. The
// handle's 3 px radius is half the 6 px bar width, which makes its ends fully round. On hover the
// alpha rises from 80 to AA hex, from about 50 % to 67 %.
const QString STYLE_COUNTRY_LIST_SCROLLBAR = QStringLiteral(
    "QScrollBar:vertical {    width: 6px;    background: #1F1F1F;    border: none;    margin: 0px 0px 0px 0px;}"
    "QScrollBar::handle:vertical {    background:#80D70010;    border-radius:3px;}"
    "QScrollBar::handle:vertical:hover{    background: #AAD70010;}"
    "QScrollBar::add-line:vertical{    width: 0px;    height: 0px}"
    "QScrollBar::sub-line:vertical{    width: 0px;    height: 0px}");
const QString STYLE_COUNTRY_LIST_FRAME = QStringLiteral("background-color:#1F1F1F;border:none;");
const QString STYLE_MSG_FILTER_COMBOBOX = QStringLiteral(
    "QComboBox{   font-size:14px;   color:#D9FFFFFF;   background-color:#1C1C1E;   "
    "border:1px solid #333333;   border-radius:2px;   padding-left:15px;}"
    "QComboBox QAbstractItemView{   font-size:14px;   color:#D9FFFFFF;   background-color:#1C1C1E;   "
    "border:1px solid #333333;   outline:0px;}"
    "QComboBox QAbstractItemView::item{   height:30px;   color:#D9FFFFFF;   background-color:#1C1C1E;}"
    "QComboBox QAbstractItemView::item:selected{   color:#FFFFFF;   background-color:#666666;}");
// Branch pictures depend on state: rows with children show TreeFold when closed and TreeUnfold
// when open, each listed with and without siblings so that the last row of a level is covered too;
// other branches have no image. In the horizontal bar, 8 px minus the handle's margins of 3 px
// above and below leaves a 2 px line. The picture paths are written out here, so a change to
// kNavlo does not reach them.
const QString STYLE_DEVICE_TREE = QStringLiteral(
    "QTreeView{   background-color:#1C1C1E;   border:none;   outline:0px;}"
    "QTreeView::item:focus{   border:none;   background:transparent;}"
    "QTreeView::branch{   image:none;}"
    "QTreeView::branch:has-children:!has-siblings:closed,QTreeView::branch:closed:has-children:has-siblings"
    "{   image: url(:/imgnavlo/navloicon/mainWindow/TreeFold.png);}"
    "QTreeView::branch:open:has-children:!has-siblings,QTreeView::branch:open:has-children:has-siblings"
    "{   image: url(:/imgnavlo/navloicon/mainWindow/TreeUnfold.png);}"
    "QScrollBar:vertical{   width:2px;   background:transparent;   border:none;}"
    "QScrollBar::handle:vertical{   background:#FFD70010;   border-radius:4px;   min-height:20px;}"
    "QScrollBar:horizontal{   height:8px;   background:transparent;   border:none;}"
    "QScrollBar::handle:horizontal{   height:2px;   background:#FFD70010;   border-radius:4px;   min-width:20px;   margin:3px 0px;}"
    "QScrollBar::add-line,QScrollBar::sub-line{   width:0px;   height:0px;   border:none;}"
    "QScrollBar::add-page,QScrollBar::sub-page{   background:transparent;}");
// The add-page and sub-page parts are the track before and after the handle. With no background of
// their own they let the bar's #1F1F1F show, so the track is one even colour.
const QString STYLE_NOTICE_SCROLLAREA = QStringLiteral(
    "QScrollArea{   border:none;   background:transparent;}"
    "QScrollBar:vertical{   width:4px;   background:#FF1F1F1F;   border:none;}"
    "QScrollBar::handle:vertical{   background:#FFD70010;   border-radius:4px;   min-height:20px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{   height:0px;   border:none;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{   background:none;}");
// qt_calendar_navigationbar is the object name Qt itself gives to the month and year bar inside
// QCalendarWidget. It is an internal name, so check this rule when moving to another Qt version.
// The chosen day is coloured through the selection properties of the day table, not through an
// item rule.
const QString STYLE_CALENDAR = QStringLiteral(
    "QCalendarWidget QWidget#qt_calendar_navigationbar{   background-color:#1A1A1A;}"
    "QCalendarWidget QToolButton{   color:#FFFFFF;   font-size:16px;   background-color:#1A1A1A;   border:none;}"
    "QCalendarWidget QAbstractItemView{   font-size:14px;   color:#D9FFFFFF;   background-color:#1A1A1A;   "
    "selection-background-color:#FFD70010;   selection-color:#FFFFFF;   outline:0px;}");
// Has no selector, so Qt applies it to the widget and also to its children. A label or button
// inside the frame gets the same 1 px border unless its own style overrides it, which is why
// STYLE_DIALOG_TITLE and STYLE_DIALOG_BODY contain "border:none".
const QString STYLE_DIALOG_FRAME =
    QStringLiteral("background-color:#1F1F1F;border:1px solid #333333;border-radius:2px;");
const QString STYLE_DIALOG_FRAME_SQUARE = QStringLiteral("background-color:#1F1F1F;border:1px solid #333333;");
const QString STYLE_VIDEO_OVERLAY_TIP =
    QStringLiteral("background-color:rgba(0,0,0,0.4);border:1px solid #333333;border-radius:2px;");
const QString STYLE_DIALOG_TITLE = QStringLiteral("color:#D9FFFFFF;border:none;font-size:16px;");
const QString STYLE_DIALOG_BODY = QStringLiteral("color:#A6FFFFFF;border:none;font-size:14px;");
const QString STYLE_DIALOG_OUTLINED_BUTTON =
    QStringLiteral("color:#A6FFFFFF;border:1px solid #33FFFFFF;border-radius:2px;font-size:14px;");
// 12, 209, 102 is 0C, D1, 66 in hex, the colour of COLOR_ONLINE; the fill and the border are paler
// versions of the text colour. All three have to be changed together if the online colour changes.
const QString STYLE_DEVICE_TAG_ONLINE = QStringLiteral(
    "background: rgba(12,209,102,0.1);border: 0.5px solid rgba(12,209,102,0.5);border-radius: 1px;"
    "font-weight: 400;font-size: 12px; color: #0CD166;");
// 171 is AB hex, so the fill and border are built on the grey of COLOR_OFFLINE, in the same way as
// the online tag.
const QString STYLE_DEVICE_TAG_OFFLINE = QStringLiteral(
    "background: rgba(171,171,171,0.1);border: 0.5px solid rgba(171,171,171,0.5);border-radius: 1px;"
    "font-weight: 400; font-size: 12px; color: #ABABAB;");
// STYLE_TOOLTIP is appended so that the button's tooltip gets the common look. This works only
// because the first part is a full rule with selector and braces; after bare declarations the
// combined text would not parse. STYLE_TOOLTIP also has to be defined above this point. The other
// button styles that append it follow the same two rules.
const QString STYLE_FOLDER_EDIT_BUTTON =
    QStringLiteral("QPushButton{background: #1C1C1E;border: 1px solid #333333;border-radius: 2px;"
                   "image: url(:/imgnavlo/navloicon/mainWindow/edit_path.png);}") +
    STYLE_TOOLTIP;
const QString STYLE_FOLDER_OPEN_BUTTON =
    QStringLiteral("QPushButton{background: #1C1C1E;border: 1px solid #333333;border-radius: 2px;"
                   "image: url(:/imgnavlo/navloicon/mainWindow/open_path.png);}") +
    STYLE_TOOLTIP;

// The menu bar buttons come in pairs, and the file of the selected state has a "1" before ".png".
// Each constant is a complete style sheet for one state, so the state is shown by setting the
// other constant on the button.
const QString STYLE_MENUBAR_LIVE = pageButton("mainWindow/live.png");
const QString STYLE_MENUBAR_LIVE_SELECTED = pageButton("mainWindow/live1.png");
const QString STYLE_MENUBAR_PLAYBACK = pageButton("mainWindow/playback.png");
const QString STYLE_MENUBAR_PLAYBACK_SELECTED = pageButton("mainWindow/playback1.png");
const QString STYLE_MENUBAR_MESSAGE = pageButton("mainWindow/message.png");
const QString STYLE_MENUBAR_MESSAGE_SELECTED = pageButton("mainWindow/message1.png");
const QString STYLE_MENUBAR_DEVICE = pageButton("mainWindow/device.png");
const QString STYLE_MENUBAR_DEVICE_SELECTED = pageButton("mainWindow/device1.png");
const QString STYLE_MENUBAR_FRAME = QStringLiteral("border:none;background:transparent;");
const QString STYLE_MENUBAR_TEXT_BUTTON = QStringLiteral("border:none;font-size: 12px;color: #FFFFFF;");
const QString STYLE_MAINDLG_FRAME =
    QStringLiteral("background-color:#000000;border:1px solid #333333;border-radius:2px;");

// One whole picture of the pad for each state: at rest or with one direction shown. Setting one of
// these five as the widget's style sheet replaces the previous picture, so no direction needs to
// be cleared first.
const QString STYLE_PTZ_PAD_DEFAULT = imageWidget("mainWindow/play/PTZDefault.png");
const QString STYLE_PTZ_PAD_UP = imageWidget("mainWindow/play/PTZUP.png");
const QString STYLE_PTZ_PAD_DOWN = imageWidget("mainWindow/play/PTZDown.png");
const QString STYLE_PTZ_PAD_LEFT = imageWidget("mainWindow/play/PTZLeft.png");
const QString STYLE_PTZ_PAD_RIGHT = imageWidget("mainWindow/play/PTZRight.png");
const QString STYLE_PTZ_SPEED_HIGH = speedButton("mainWindow/play/PTZHigh.png");
const QString STYLE_PTZ_SPEED_HIGH_SELECTED = speedButton("mainWindow/play/PTZHighSelected.png");
const QString STYLE_PTZ_SPEED_MID = speedButton("mainWindow/play/PTZMid.png");
const QString STYLE_PTZ_SPEED_MID_SELECTED = speedButton("mainWindow/play/PTZMidSelected.png");
const QString STYLE_PTZ_SPEED_LOW = speedButton("mainWindow/play/PTZLow.png");
const QString STYLE_PTZ_SPEED_LOW_SELECTED = speedButton("mainWindow/play/PTZLowSelected.png");
const QString STYLE_PTZ_TITLE = QStringLiteral("color:#D9FFFFFF; font-size:14px;");
const QString STYLE_PTZ_CAPTION = QStringLiteral("color:#D9FFFFFF; font-size:12px;");
// Transparent fill and an empty url() keep a button invisible over the pad. Without the empty
// image, a button placed inside the pad would take over the pad's picture, because imageWidget()
// styles every QWidget below it.
const QString STYLE_PTZ_DIRECTION_BUTTON = QStringLiteral("background-color:rgba(0,0,0,0);image: url();");
// Built by hand and not with pageButton(), because it also sets the colour and size of a caption
// drawn together with the picture.
const QString STYLE_PTZ_RESET_BUTTON =
    QStringLiteral("QPushButton{   border:none;   color:#D9FFFFFF;   font-size:12px;   image: url(%1);}")
        .arg(navlo("mainWindow/play/PTZResetbackground.png"));
const QString STYLE_PTZ_SPEED_FRAME = imageWidget("mainWindow/play/PTZSpeedbackground.png");

const QString STYLE_BANNER_TEXT_LARGE = QStringLiteral("color:#FFFFFF;font-size:22px;border:none;");
const QString STYLE_REMINDER_PHOTO = QStringLiteral("background-color:#2D2C2C; border:1px solid #333333;");
// The fill is black at alpha 66 hex, 102 of 255 or 40 %, so a picture underneath still shows
// through behind the digits.
const QString STYLE_REMINDER_DURATION = QStringLiteral(
    "color:#D9FFFFFF;font-size:11px;background-color:#66000000;border:1px solid #66000000;border-radius:2px;");

const QString STYLE_PLAYBACK_TOOL_BUTTON =
    QStringLiteral("QPushButton{border:none;background:transparent;}") + STYLE_TOOLTIP;
const QString STYLE_PLAYBACK_SOURCE_FRAME = QStringLiteral("background-color:#1A1A1A;border:none;border-radius:5px;");
const QString STYLE_PLAYBACK_TIME_LABEL = QStringLiteral("color:#D9FFFFFF;font-size:16px;");
// background-image is neither stretched nor shrunk to the button, and it repeats if the button is
// larger, so the button's size has to fit Calendar1.png. The text is kept 10 px away from both
// sides.
const QString STYLE_PLAYBACK_DATE_BUTTON =
    QStringLiteral("QPushButton{border:none;background-image:url(:/imgnavlo/navloicon/mainWindow/playback/Calendar1.png);"
                   "padding-left:10px;padding-right:10px;color:#FFFFFF;font-size:14px;text-align:left;}") +
    STYLE_TOOLTIP;
// The top, middle and bottom styles belong together: only the outer corners are rounded, by 4 px,
// so that entries stacked in this order look like a single panel. A list with a single entry would
// need a style with all four corners rounded.
const QString STYLE_PLAYBACK_SPEED_TOP = QStringLiteral(
    "background-color:#1A1A1A;color:#FFFFFF;border:1px solid #2e2e2e;"
    "border-top-left-radius:4px;border-top-right-radius:4px;font-size:14px;");
const QString STYLE_PLAYBACK_SPEED_MIDDLE =
    QStringLiteral("background-color:#1A1A1A;color:#FFFFFF;border:1px solid #2e2e2e;font-size:14px;");
const QString STYLE_PLAYBACK_SPEED_BOTTOM = QStringLiteral(
    "background-color:#1A1A1A;color:#FFFFFF;border:1px solid #2e2e2e;"
    "border-bottom-left-radius:4px;border-bottom-right-radius:4px;font-size:14px;");
// This and the focused variant differ only in the border colour. Both borders are 1 px, so moving
// the focus does not change the space left for the content.
const QString STYLE_LIVE_FRAME =
    QStringLiteral("background-color:#1C1C1E; border:1px solid #2D2D2E; border-radius:0px;");
const QString STYLE_LIVE_FRAME_FOCUSED =
    QStringLiteral("background-color:#1C1C1E; border:1px solid #FFD70010; border-radius:0px;");
const QString STYLE_LIVE_TIPS_BRAND = QStringLiteral("color:#595959; border:none;font-size:18px;");
const QString STYLE_LIVE_TIPS_TEXT = QStringLiteral("color:#A6FFFFFF; border:none;font-size:16px;");
const QString STYLE_LIVE_LOADING = QStringLiteral("background-color:transparent; border:none;");
const QString STYLE_LIVE_LOADING_TEXT = QStringLiteral("color:#D9FFFFFF;border:none;font-size:14px;");
const QString STYLE_LIVE_FLOWBAR =
    QStringLiteral("background-color:rgba(0,0,0,0.1);border:1px solid rgba(0,0,0,0.2);border-radius:2px;");
// With a 6 px radius a 12 by 12 px widget becomes a full circle; if the marker's size changes, the
// radius has to follow at half of it.
const QString STYLE_LIVE_FLOWBAR_POINT =
    QStringLiteral("background-color:#FFD70010;border:none;border-radius:6px;");
const QString STYLE_LIVE_FLOWBAR_TIME =
    QStringLiteral("background-color:rgba(0,0,0,0);color:#FFFFFF;font-size:12px;border:none;");

const QString STYLE_NETWORKTIPS_FRAME = QStringLiteral("background-color:#1F1F1F;border:1px solid #333333;");
const QString STYLE_NETWORKTIPS_TITLE = QStringLiteral("color:#D9FFFFFF;border:none;font-size:16px;");
const QString STYLE_NETWORKTIPS_TEXT = QStringLiteral("color:#A6FFFFFF;border:none;font-size:14px;");
const QString STYLE_NETWORKTIPS_OK_BUTTON = QStringLiteral(
    "QPushButton{   color:#A6FFFFFF;   font-size:14px;   background-color:#1F1F1F;   "
    "border:1px solid #333333;   border-radius:2px;}");
const QString STYLE_NETWORKTIPS_CLOSE_BUTTON = QStringLiteral("border:none;");

const QString STYLE_FORCELOGOUT_FRAME =
    QStringLiteral("background:#1F1F1F;border:1px solid #33FFFFFF;border-radius:2px;");
// The line is drawn by the border and has no fill of its own. 1F hex is 31 of 255, so it is white
// at about 12 %, fainter than the 20 % of STYLE_SEPARATOR_LIGHT.
const QString STYLE_FORCELOGOUT_LINE = QStringLiteral("border:1px solid #1FFFFFFF;");

const QString STYLE_PLAYBACK_PAGE = QStringLiteral("background-color:#242427;border:0px;");
const QString STYLE_PLAYBACK_SPLIT = QStringLiteral("background-color:rgb(255,255,255);border:1px;");
const QString STYLE_PLAYBACK_WINDOW = QStringLiteral("background-color:rgb(55,55,55);border:1px;");
const QString STYLE_TRANSPARENT_NO_BORDER = QStringLiteral("background-color:transparent; border:none;");
const QString STYLE_FLOWTIPS_LOADING =
    QStringLiteral("color:#D9FFFFFF;background-color:transparent;border:none;font-size:16px;");
const QString STYLE_FLOWTIPS_FRAME =
    QStringLiteral("background-color:#FF1F1F1F;border:1px solid #333333;border-radius:2px;");
const QString STYLE_FLOWTIPS_TEXT =
    QStringLiteral("color:#A6FFFFFF;background-color:transparent;border:none;font-size:16px;");
const QString STYLE_FLOWTIPS_BUTTON = QStringLiteral(
    "color:#A6FFFFFF;background-color:transparent;border:1px solid #333333;border-radius:2px;font-size:16px;");
const QString STYLE_PLAYBACKTIPS_TEXT = QStringLiteral("color:#CCCCCC; border:none;font-size:16px;");
const QString STYLE_PLAYBACKTIPS_BUTTON =
    QStringLiteral("color:#CCCCCC; border:1px solid #666666;border-radius:2px;font-size:14px;");
const QString STYLE_PLAYBACKTIPS_OFFLINE_TITLE = QStringLiteral("color:#D9FFFFFF;font-size:16px;border:none;");
const QString STYLE_PLAYBACKTIPS_OFFLINE_TIME = QStringLiteral("color:#A6FFFFFF;font-size:14px;border:none;");
const QString STYLE_VODEMPTY_FRAME = QStringLiteral("background-color:#1F1F1F;border:1px #666666 solid;");
const QString STYLE_VODEMPTY_TITLE = QStringLiteral("color:#D9FFFFFF;font-size:16px;");
const QString STYLE_VODEMPTY_LINE = QStringLiteral("border:1px solid #33FFFFFF;");
const QString STYLE_VODEMPTY_TEXT = QStringLiteral("color:#A6FFFFFF;font-size:14px;");
// This and the next path use the root ":/img/icon/" and do not go through navlo().
// IMG_PLAYBACK_REFRESH_TIPS and IMG_PLAYBACK_RETRY_TIPS have the same file names under the other
// root, so they are separate resource entries and not interchangeable spellings.
const QString IMG_FORM_PLAYBACK_REFRESH_TIPS = QStringLiteral(":/img/icon/mainWindow/playback/RefreshTips.png");
const QString IMG_FORM_PLAYBACK_RETRY_TIPS = QStringLiteral(":/img/icon/mainWindow/playback/RetryTips.png");

const QString STYLE_LINK_BUTTON = QStringLiteral("border:none;color:#FFD70010;font-size:14px;");
const QString STYLE_LOGIN_INPUT_ICON = QStringLiteral("   border:none;");
const QString STYLE_LOGIN_INPUT_ACTION = QStringLiteral("QPushButton{   border:none;}");
const QString STYLE_RESEND_BUTTON_READY = QStringLiteral(
    "QPushButton{   color:#FFFFFF;   font-size:14px;   background-color:#FFD70010;   border-radius:2px;   "
    "border:1px solid #333333;}");
// The pale red is opaque and equals the accent at 40 % over white: red 0.4 * 215 + 0.6 * 255 =
// 239, which is EF hex. The rule does not depend on the button being disabled, so the code has to
// switch between this style and the ready one itself.
const QString STYLE_RESEND_BUTTON_COUNTING = QStringLiteral(
    "QPushButton{   color:#FFFFFFFF;   font-size:14px;   background-color:#FFEF999F;   border-radius:2px;   "
    "border:1px solid #333333;}");

const QString STYLE_LOGIN_PAGE_FRAME =
    QStringLiteral("background-color:#1F1F1F;border:1px solid #333333;border-radius:2px;");
const QString STYLE_LAST_ACCOUNT_PAGE_FRAME =
    QStringLiteral("background-color:#1F1F1F;border: 1px solid #333333;border-radius: 2px;");
// STYLE_LOGGING_PAGE_FRAME further down is a copy of this constant. A change here also changes
// that page, and this definition has to stay above the copy.
const QString STYLE_UPGRADE_NOTICE_FRAME =
    QStringLiteral("background-color:#FF1F1F1F;border:1px solid #333333;border-radius:2px;");
const QString STYLE_ROUNDED_BACKGROUND = QStringLiteral("background: #1F1F1F;border-radius: 2px;");
const QString STYLE_PLAIN_BACKGROUND = QStringLiteral("border:none;background-color:#1F1F1F;");
const QString STYLE_BACKGROUND_ONLY = QStringLiteral("background:#1F1F1F;");
const QString STYLE_BORDER_ONLY = QStringLiteral("border: 1px solid #333333;");

const QString STYLE_PERSONAL_POPUP = QStringLiteral("background: #1F1F1F;border: 1px solid rgba(255,255,255,0.2);");
const QString STYLE_PERSONAL_POPUP_BUTTON = QStringLiteral("font-weight: 400;font-size: 14px;color: #FFFFFF;");
const QString STYLE_SETTINGS_FRAME = QStringLiteral("background-color:#1F1F1F;border:1px solid #333333;");
const QString STYLE_SETTINGS_TITLE = QStringLiteral("font-size: 16px;color: #D9FFFFFF;border:none;");
const QString STYLE_SETTINGS_CAPTION = QStringLiteral("font-size: 14px;color: #A6FFFFFF;border:none;");
const QString STYLE_SETTINGS_FOLDER_LABEL =
    QStringLiteral("font-size: 14px;color: #D9FFFFFF;border: 1px solid #333333;border-radius: 2px;");
const QString STYLE_SETTINGS_COMBOBOX = QStringLiteral(
    "font-size: 14px;color: #D9FFFFFF;text-align: center;background: #1C1C1E;border: 1px solid #333333;"
    "border-radius: 2px;");
// A thin line made from the border alone; 33 hex gives white at 20 %.
const QString STYLE_SEPARATOR_LIGHT = QStringLiteral("border: 1px solid #33FFFFFF;");
const QString STYLE_DIALOG_CLOSE_BUTTON = QStringLiteral("QPushButton{border:none;background-color:#1F1F1F;}");
const QString STYLE_LABEL_TITLE_MEDIUM_LEFT =
    QStringLiteral("font-weight: 500;font-size: 16px;color: #FFFFFF;text-align: left;");
const QString STYLE_OUTLINED_MEDIUM_BUTTON = QStringLiteral(
    "QPushButton{border: 1px solid rgba(255,255,255,0.2);border-radius: 2px;font-weight: 500;font-size: 14px;"
    "color: rgba(255,255,255,0.65);}");
const QString STYLE_EDITOR_TITLE = QStringLiteral("font-weight: 500;font-size: 16px;color: #D9FFFFFF;border:none;");
const QString STYLE_EDITOR_TEXT = QStringLiteral("font-weight: 400;font-size: 14px;color: #A6FFFFFF;border:none;");
const QString STYLE_EDITOR_INPUT = QStringLiteral(
    "QLineEdit{background: #1C1C1E;border: 1px solid rgba(255,255,255,0.2);border-radius: 2px;"
    "font-weight: 400;font-size: 14px;color: #D9FFFFFF;}");
// The same field as STYLE_EDITOR_INPUT except for the text, which is full white here and 85 %
// white there. Any change of size or border belongs in both, or the field would jump when the
// style is switched.
const QString STYLE_EDITOR_INPUT_FILLED = QStringLiteral(
    "QLineEdit{background: #1C1C1E;border: 1px solid rgba(255,255,255,0.2);border-radius: 2px;"
    "font-weight: 400;font-size: 14px;color: #FFFFFF;}");
// The 16 px radius gives a round button at 32 by 32 px; another size needs a radius of half its
// side.
const QString STYLE_EDITOR_PHOTO_BUTTON = QStringLiteral(
    "QPushButton{background: #1C1C1E;border: 0.5px solid rgba(255,255,255,0.2);border-radius: 16px;"
    "font-size: 12px;color: #FFFFFF;}");

const QString STYLE_LOGIN_WINDOW = QStringLiteral("border:1px solid #333333;border-radius:2px;");
const QString STYLE_LOGIN_OVERLAY = QStringLiteral(
    "QLabel {     background-color: rgba(0, 0, 0, 0.5);     border: none;     border-radius:0px; solid}");
const QString STYLE_LABEL_COMPANY = QStringLiteral("color:#FFFFFF;border:none;font-size:12px;");
// The logging-in page has the notice's frame.
const QString STYLE_LOGGING_PAGE_FRAME = STYLE_UPGRADE_NOTICE_FRAME;
const QString STYLE_LOGGING_PAGE_TITLE = QStringLiteral("color:#D9FFFFFF;background-color:#FF1F1F1F;border:none;");
const QString STYLE_LOGIN_TIPS_FRAME = QStringLiteral("background-color:#1F1F1F;border:none;border-radius:2px;");
const QString STYLE_LOGIN_TIPS_TEXT = QStringLiteral("color:#CACACA;border:none;font-size:14px;");
const QString STYLE_DOWNLOAD_TITLE = QStringLiteral("color:#FFFFFF;font-size:18px;border:none;");
const QString STYLE_DOWNLOAD_CODE = QStringLiteral("background-color: rgb(65, 65, 65);");
const QString STYLE_DOWNLOAD_TEXT = QStringLiteral("color:#CCCCCC;font-size:14px;border:none;");
const QString STYLE_POPUP_TIPS_FRAME = QStringLiteral("background: #1F1F1F;");
const QString STYLE_POPUP_TIPS_LABEL =
    QStringLiteral("QLabel{font-weight: 500;font-size: 14px;color: #ffffffd9;line-height: 20px;}");
const QString STYLE_HELP_CENTER_BUTTON = QStringLiteral("QPushButton{border:none;background-color:#1F1F1F;}");

const QString STYLE_LABEL_WHITE_18 = QStringLiteral("color:#FFFFFF;border:none;font-size:18px;");
const QString STYLE_LABEL_WHITE_16 = QStringLiteral("color:#FFFFFF;border:none;font-size:16px;");
const QString STYLE_LABEL_WHITE_14 = QStringLiteral("color:#FFFFFF;border:none;font-size:14px;");
const QString STYLE_NO_BORDER = QStringLiteral("border:none;");
// This text and the next two end without a semicolon, so code that appends another declaration has
// to put one in front.
const QString STYLE_LABEL_DIALOG_TITLE = QStringLiteral("color:#FFFFFF;font-size:16px;border:none");
const QString STYLE_LABEL_TIP_TEXT = QStringLiteral("color:#CCCCCC;font-size:14px;border:none");
const QString STYLE_LABEL_ERROR_TEXT = QStringLiteral("color:#FFF71D69;font-size:14px;border:none");
const QString STYLE_LABEL_NOTICE_TEXT = QStringLiteral("color:#D9FFFFFF;border:none;font-size:16px;");
// The numbers in this name and the next are the opacity of white in percent: D9 hex is 217 of 255,
// or 85 %, and A6 is 166 of 255, or 65 %.
const QString STYLE_LABEL_TITLE_85 = QStringLiteral("color: #D9FFFFFF;border:none;font-size:16px;");
const QString STYLE_LABEL_BODY_65 = QStringLiteral("color: #A6FFFFFF;border:none;font-size:14px;");
const QString STYLE_LABEL_OUTLINED_65 =
    QStringLiteral("color: #A6FFFFFF;border: 1px solid #33FFFFFF;border-radius: 2px;font-size:14px;");
const QString STYLE_LABEL_TITLE_MEDIUM = QStringLiteral("font-weight: 500;font-size: 16px;color: #FFFFFF;");
const QString STYLE_LABEL_TIP_65 = QStringLiteral("opacity: 0.65;font-weight: 400;font-size: 14px;color: #FFFFFF;");
const QString STYLE_LABEL_RED_TIP = QStringLiteral("font-size: 12px;color: #D70010;border:none;");
// The fill repeats the dialog background #1F1F1F as an opaque colour, so on a surface of another
// colour the link would stand in a visible box.
const QString STYLE_LABEL_LINK = QStringLiteral(
    "text-decoration:underline;font-weight: 400;font-size: 14px;color: #769FFF;border:none;background:#1F1F1F;");

// ---- brand images ---------------------------------------------------------------------
const QString IMG_LOGIN_WAIT = navlo("Login/Loginwait.png");
// The image constants hold paths, not loaded pictures, so they cost little at start-up and can be
// built before the application object exists. Loading is left to the code that uses them.
const QString IMG_LOGIN_APP_DOWNLOAD = navlo("Login/appDownload.png");
const QString IMG_LOGIN_BACKGROUND = navlo("Login/background.png");
const QString IMG_LOGIN_BACKGROUND2 = navlo("Login/background2.png");
const QString IMG_LOGIN_BACKGROUND3 = navlo("Login/background3.png");
const QString IMG_LOGIN_BACKGROUND4 = navlo("Login/background4.png");
const QString IMG_LOGIN_DEFAULT_USER = navlo("Login/defaultUserIcon.png");
const QString IMG_LOGIN_ERROR = navlo("Login/error.png");
const QString IMG_LOGIN_EYE = navlo("Login/eye.png");
const QString IMG_LOGIN_EYEOFF = navlo("Login/eyeoff.png");
const QString IMG_LOGIN_FOLDER_DOWN = navlo("Login/folder-down.png");
const QString IMG_LOGIN_PHONE = navlo("Login/phone.png");
const QString IMG_LOGIN_PWD = navlo("Login/pwd.png");
const QString IMG_LOGIN_REGION = navlo("Login/region.png");
const QString IMG_LOGIN_LOGO = navlo("Login/quarn.png");

const QString IMG_MAIN_DEVICE_EMPTY = navlo("mainWindow/deviceEmpty.png");
// Resource paths are case-sensitive: this file ends in "Off" while the plain device picture two
// lines below ends in "OFF". Keep the capitals exactly as in the resource entries.
const QString IMG_MAIN_DEVICE_NVR_OFF = navlo("mainWindow/deviceNVROff.png");
const QString IMG_MAIN_DEVICE_NVR_ON = navlo("mainWindow/deviceNVROn.png");
const QString IMG_MAIN_DEVICE_OFF = navlo("mainWindow/deviceOFF.png");
const QString IMG_MAIN_DEVICE_ON = navlo("mainWindow/deviceON.png");
const QString IMG_MAIN_MAX = navlo("mainWindow/max.png");
const QString IMG_MAIN_MAXED = navlo("mainWindow/maxed.png");
const QString IMG_MAIN_MENUBAR = navlo("mainWindow/menubar.png");
const QString IMG_MAIN_SEARCH = navlo("mainWindow/search.png");

const QString IMG_MSG_DEVICE = navlo("mainWindow/Msg/Device.png");
const QString IMG_MSG_EMPTY = navlo("mainWindow/Msg/Empty.png");
const QString IMG_MSG_PIX_ERROR = navlo("mainWindow/Msg/PixError.png");
const QString IMG_MSG_CHECKED = navlo("mainWindow/Msg/checked.png");
const QString IMG_MSG_UNCHECKED = navlo("mainWindow/Msg/unchecked.png");
const QString IMG_MSG_MUTE_ON = navlo("mainWindow/Msg/msg_mute_on.png");
const QString IMG_MSG_MUTE_OFF = navlo("mainWindow/Msg/msg_mute_off.png");
const QString IMG_MSG_PLAY = navlo("mainWindow/Msg/msg_play.png");
const QString IMG_MSG_PAUSE = navlo("mainWindow/Msg/msg_pause.png");

const QString IMG_DEVMANAGE_REBOOT_ENABLE = navlo("mainWindow/devicemanage/Reboot_enable.png");
const QString IMG_DEVMANAGE_REBOOT_DISABLE = navlo("mainWindow/devicemanage/Reboot_disable.png");
const QString IMG_DEVMANAGE_IPC_ONLINE = navlo("mainWindow/devicemanage/ipcOnline.png");
const QString IMG_DEVMANAGE_IPC_OFFLINE = navlo("mainWindow/devicemanage/ipcOffline.png");
const QString IMG_DEVMANAGE_NVR_ONLINE = navlo("mainWindow/devicemanage/nvrOnline.png");
const QString IMG_DEVMANAGE_NVR_OFFLINE = navlo("mainWindow/devicemanage/nvrOffline.png");

const QString IMG_PLAY_DSP1 = navlo("mainWindow/play/DSP1.png");
const QString IMG_PLAY_DSP1_SELECTED = navlo("mainWindow/play/DSP1Selected.png");
const QString IMG_PLAY_DSP4 = navlo("mainWindow/play/DSP4.png");
const QString IMG_PLAY_DSP4_SELECTED = navlo("mainWindow/play/DSP4Selected.png");
const QString IMG_PLAY_DSP6 = navlo("mainWindow/play/DSP6.png");
const QString IMG_PLAY_DSP6_SELECTED = navlo("mainWindow/play/DSP6Selected.png");
const QString IMG_PLAY_DSP8 = navlo("mainWindow/play/DSP8.png");
const QString IMG_PLAY_DSP8_SELECTED = navlo("mainWindow/play/DSP8Selected.png");
const QString IMG_PLAY_DSP9 = navlo("mainWindow/play/DSP9.png");
const QString IMG_PLAY_DSP9_SELECTED = navlo("mainWindow/play/DSP9Selected.png");
const QString IMG_PLAY_DSP13 = navlo("mainWindow/play/DSP13.png");
const QString IMG_PLAY_DSP13_SELECTED = navlo("mainWindow/play/DSP13Selected.png");
const QString IMG_PLAY_DSP16 = navlo("mainWindow/play/DSP16.png");
const QString IMG_PLAY_DSP16_SELECTED = navlo("mainWindow/play/DSP16Selected.png");
const QString IMG_PLAY_DSP25 = navlo("mainWindow/play/DSP25.png");
const QString IMG_PLAY_DSP25_SELECTED = navlo("mainWindow/play/DSP25Selected.png");
const QString IMG_PLAY_HQ = navlo("mainWindow/play/HQ.png");
const QString IMG_PLAY_SQ = navlo("mainWindow/play/SQ.png");
const QString IMG_PLAY_PTZ = navlo("mainWindow/play/PTZ.png");
const QString IMG_PLAY_PTZ_SELECTED = navlo("mainWindow/play/PTZSelected.png");
const QString IMG_PLAY_PHOTO = navlo("mainWindow/play/photo.png");
const QString IMG_PLAY_PHOTO_FAIL = navlo("mainWindow/play/PhotoFail.png");
const QString IMG_PLAY_RECORD = navlo("mainWindow/play/Record.png");
const QString IMG_PLAY_RECORD_FAIL = navlo("mainWindow/play/RecordFail.png");
const QString IMG_PLAY_RECORDING = navlo("mainWindow/play/Recording.png");
const QString IMG_PLAY_ALARM = navlo("mainWindow/play/alarm.png");
const QString IMG_PLAY_ALARMING = navlo("mainWindow/play/alarming.png");
const QString IMG_PLAY_EYE = navlo("mainWindow/play/eye.png");
const QString IMG_PLAY_EYEOFF = navlo("mainWindow/play/eyeoff.png");
const QString IMG_PLAY_FULLSCREEN = navlo("mainWindow/play/fullscreen.png");
const QString IMG_PLAY_FULLSCREENING = navlo("mainWindow/play/fullscreening.png");
const QString IMG_PLAY_MICROPHONE = navlo("mainWindow/play/microphone.png");
const QString IMG_PLAY_MICROPHONE_ON = navlo("mainWindow/play/microphoneOn.png");
const QString IMG_PLAY_SHUT = navlo("mainWindow/play/shut.png");
const QString IMG_PLAY_SOUND = navlo("mainWindow/play/sound.png");
const QString IMG_PLAY_SOUNDOFF = navlo("mainWindow/play/soundoff.png");

// The place of the x matters: IMG_PLAYBACK_2X is 2x.png and IMG_PLAYBACK_X2 is x2.png, two
// different pictures. The disabled set below keeps the same distinction.
const QString IMG_PLAYBACK_1X = navlo("mainWindow/playback/1x.png");
const QString IMG_PLAYBACK_2X = navlo("mainWindow/playback/2x.png");
const QString IMG_PLAYBACK_4X = navlo("mainWindow/playback/4x.png");
const QString IMG_PLAYBACK_8X = navlo("mainWindow/playback/8x.png");
const QString IMG_PLAYBACK_16X = navlo("mainWindow/playback/16x.png");
const QString IMG_PLAYBACK_X2 = navlo("mainWindow/playback/x2.png");
const QString IMG_PLAYBACK_X4 = navlo("mainWindow/playback/x4.png");
const QString IMG_PLAYBACK_X8 = navlo("mainWindow/playback/x8.png");
const QString IMG_PLAYBACK_CLOUD = navlo("mainWindow/playback/Cloud.png");
const QString IMG_PLAYBACK_CLOUD1 = navlo("mainWindow/playback/Cloud1.png");
const QString IMG_PLAYBACK_SD = navlo("mainWindow/playback/SD.png");
const QString IMG_PLAYBACK_SD1 = navlo("mainWindow/playback/SD1.png");
const QString IMG_PLAYBACK_CONTINUE = navlo("mainWindow/playback/continue.png");
const QString IMG_PLAYBACK_PAUSE = navlo("mainWindow/playback/pause.png");
const QString IMG_PLAYBACK_INCREASE = navlo("mainWindow/playback/increase.png");
const QString IMG_PLAYBACK_DECREASE = navlo("mainWindow/playback/decrease.png");
const QString IMG_PLAYBACK_REFRESH_VOD = navlo("mainWindow/playback/RefreshVod.png");
const QString IMG_PLAYBACK_REFRESH_TIPS = navlo("mainWindow/playback/RefreshTips.png");
const QString IMG_PLAYBACK_RETRY_TIPS = navlo("mainWindow/playback/RetryTips.png");

// Pictures for disabled controls carry a D before ".png", so 1x.png becomes 1xD.png. They share
// one folder even where the normal picture belongs to the live page: HQ.png is in mainWindow/play,
// HQD.png in mainWindow/playback/disable.
const QString IMG_DISABLE_1X = navlo("mainWindow/playback/disable/1xD.png");
const QString IMG_DISABLE_2X = navlo("mainWindow/playback/disable/2xD.png");
const QString IMG_DISABLE_4X = navlo("mainWindow/playback/disable/4xD.png");
const QString IMG_DISABLE_8X = navlo("mainWindow/playback/disable/8xD.png");
const QString IMG_DISABLE_16X = navlo("mainWindow/playback/disable/16xD.png");
const QString IMG_DISABLE_X2 = navlo("mainWindow/playback/disable/x2D.png");
const QString IMG_DISABLE_X4 = navlo("mainWindow/playback/disable/x4D.png");
const QString IMG_DISABLE_X8 = navlo("mainWindow/playback/disable/x8D.png");
const QString IMG_DISABLE_HQ = navlo("mainWindow/playback/disable/HQD.png");
const QString IMG_DISABLE_SQ = navlo("mainWindow/playback/disable/SQD.png");
const QString IMG_DISABLE_PTZ = navlo("mainWindow/playback/disable/PTZD.png");
const QString IMG_DISABLE_RECORD = navlo("mainWindow/playback/disable/RecordD.png");
const QString IMG_DISABLE_REFRESH_VOD = navlo("mainWindow/playback/disable/RefreshVodD.png");
// Qt finds resources by exact name, so this spelling has to agree letter for letter with the
// resource entry; changing only one of the two leaves the control without its picture.
const QString IMG_DISABLE_ALARM = navlo("mainWindow/playback/disable/alramD.png");
const QString IMG_DISABLE_CLOSE = navlo("mainWindow/playback/disable/closeD.png");
const QString IMG_DISABLE_CONTINUE = navlo("mainWindow/playback/disable/continueD.png");
const QString IMG_DISABLE_DECREASE = navlo("mainWindow/playback/disable/decreaseD.png");
const QString IMG_DISABLE_INCREASE = navlo("mainWindow/playback/disable/increaseD.png");
const QString IMG_DISABLE_EYE = navlo("mainWindow/playback/disable/eyeD.png");
const QString IMG_DISABLE_INTERCOM = navlo("mainWindow/playback/disable/intercomD.png");
const QString IMG_DISABLE_PHOTO = navlo("mainWindow/playback/disable/photoD.png");
const QString IMG_DISABLE_SOUNDOFF = navlo("mainWindow/playback/disable/soundoffD.png");

// ---- data and translation resources ----------------------------------------------------
const QString AREA_PHONE_CODE_FILE = QString::fromLatin1(shared_text::AREA_PHONE_CODE_FILE);
// The text itself is defined in shared_text, and this is a QString copy made once at start-up.
// fromLatin1 turns each byte into one character, so the shared texts converted this way have to
// stay within Latin-1; a UTF-8 letter of two bytes would come out as two wrong characters.
const QString AREA_REGION_FILE = QString::fromLatin1(shared_text::AREA_REGION_FILE);
const QString TRANSLATION_ZH_CN_FILE = QString::fromLatin1(shared_text::TRANSLATION_ZH_CN_FILE);
const QString TRANSLATION_EN_US_FILE = QString::fromLatin1(shared_text::TRANSLATION_EN_US_FILE);

// ---- texts and codes --------------------------------------------------------------------
QString makeBuildLabel(const QDateTime& started)
{
    // Joins the two-digit year, month and day with a fixed "01": 5 March 2024 gives "(24030501)".
    // An invalid date formats as empty text and would leave "(01)".
    return QStringLiteral("(") + started.toString(QStringLiteral("yyMMdd")) + QStringLiteral("01)");
}

const QString SOFTWARE_VERSION = QString::fromLatin1(shared_text::SOFTWARE_VERSION);
const QString PROTOCOL_VERSION = QString::fromLatin1(shared_text::PROTOCOL_VERSION);
// Taken once, from the local clock, when the constants are initialised. The label therefore
// carries the day the program was started and stays the same if it runs past midnight.
const QString BUILD_LABEL = makeBuildLabel(QDateTime::currentDateTime());
const QString LANGUAGE_ZH_CN = QString::fromLatin1(shared_text::LANGUAGE_ZH_CN);
const QString LANGUAGE_EN_US = QString::fromLatin1(shared_text::LANGUAGE_EN_US);
const QString BRAND_NAME = QStringLiteral("Navlo");
// \A and \z rather than ^ and $: "$" would also accept a text that ends in a line feed.
const QString LOGIN_INPUT_PATTERN =
    QString::fromUtf8(R"(\A[a-zA-Z0-9~!/@#$%\^&*¥()\-_=+|\[{}\]\\;:'",<.>]+\z)");
// The login character set plus the Chinese characters U+4E00 to U+9FA5. The raw string leaves
// \x{...} for the regular expression engine, and fromUtf8 is needed for the yen sign. At least one
// character is required, and spaces, "?" and backquotes are not in the set: "Anna01" matches,
// "Anna B" does not. Keep a closing parenthesis and a double quote from standing side by side in
// the pattern, because that pair ends the raw string.
const QString NICKNAME_PATTERN =
    QString::fromUtf8(R"(\A[\x{4E00}-\x{9FA5}a-zA-Z0-9~!/@#$%\^&*¥()\-_=+|\[{}\]\\;:'",<.>]+\z)");
// Only the path part, to be put behind a base address that does not end in "/". What follows the
// "#" is handled by the page in the browser and is not sent to the server.
const QString AGREEMENT_PATH = QStringLiteral("/security/#/agreement");
const QString POLICY_PATH = QStringLiteral("/security/#/policy");

// Looks up the address of a service region in the current deployment at each call, so nothing is
// cached here. A deployment has to be available by then, since the result of current() is used
// directly.
QString serverDomain(const QString& sRegion)
{
    const std::string code = sRegion.toStdString();
    // The code is checked before it becomes part of the key, so unknown text cannot select some
    // other setting. A code that isServiceRegion() accepts is used as it is; anything else reads
    // "account_server.regions.cn". The region codes and the names of the deployment entries
    // therefore have to match.
    const std::string key = "account_server.regions." + (shared_text::isServiceRegion(code) ? code : "cn");
    return QString::fromStdString(deployment::current()->string(key));
}

QString customerServiceChatAddress()
{
    // Unlike the region addresses, this entry is optional: without it the result is an empty text,
    // which callers have to expect before they open it as an address.
    return QString::fromStdString(deployment::current()->stringOr("customer_service.chat_address_zh", ""));
}

#pragma once

// The client's fixed look and fixed texts: style sheets, palette, brand image paths,
// data-table and translation resources, versions, language codes, input patterns and
// web paths. Created before main() and never written afterwards, so every constant may
// be read from any thread. Colours of eight digits are written alpha first (#AARRGGBB).

#include <QColor>
#include <QString>

class QDateTime;

// ---- palette -----------------------------------------------------------------------
extern const QString COLOR_ACCENT;           // "#D70010"
extern const QString COLOR_DIALOG_BG;        // "#1F1F1F"
extern const QString COLOR_PANEL_BG;         // "#1C1C1E"
extern const QString COLOR_POPUP_BG;         // "#1A1A1A"
extern const QString COLOR_BORDER;           // "#333333"
extern const QString COLOR_TEXT;             // "#D9FFFFFF", white at 85 %
extern const QString COLOR_TEXT_SECONDARY;   // "#A6FFFFFF", white at 65 %
extern const QString COLOR_ONLINE;           // "#0CD166"
extern const QString COLOR_OFFLINE;          // "#ABABAB"
extern const QColor ACCENT_COLOR;            // "#FFD70010", for custom painting

// ---- shared element styles ---------------------------------------------------------
extern const QString STYLE_TOOLTIP;
extern const QString STYLE_PRIMARY_BUTTON;
extern const QString STYLE_SECONDARY_BUTTON;
extern const QString STYLE_LOGIN_BUTTON;
extern const QString STYLE_LOGIN_INPUT;
extern const QString STYLE_VERIFICATION_CODE_INPUT;
extern const QString STYLE_COUNTRY_LIST_ITEMS;
extern const QString STYLE_COUNTRY_LIST_SCROLLBAR;
extern const QString STYLE_MSG_FILTER_COMBOBOX;
extern const QString STYLE_DEVICE_TREE;
extern const QString STYLE_NOTICE_SCROLLAREA;
extern const QString STYLE_CALENDAR;
extern const QString STYLE_DIALOG_FRAME;            // with radius 2 px
extern const QString STYLE_DIALOG_FRAME_SQUARE;     // without radius
extern const QString STYLE_VIDEO_OVERLAY_TIP;
extern const QString STYLE_DIALOG_TITLE;
extern const QString STYLE_DIALOG_BODY;
extern const QString STYLE_DIALOG_OUTLINED_BUTTON;
extern const QString STYLE_DEVICE_TAG_ONLINE;
extern const QString STYLE_DEVICE_TAG_OFFLINE;
extern const QString STYLE_FOLDER_EDIT_BUTTON;
extern const QString STYLE_FOLDER_OPEN_BUTTON;
extern const QString STYLE_LINK_BUTTON;
extern const QString STYLE_LOGIN_INPUT_ICON;
extern const QString STYLE_LOGIN_INPUT_ACTION;
extern const QString STYLE_RESEND_BUTTON_READY;
extern const QString STYLE_RESEND_BUTTON_COUNTING;
extern const QString STYLE_COUNTRY_LIST_FRAME;

// Page and dialog backgrounds of the login and personal-centre windows.
extern const QString STYLE_LOGIN_PAGE_FRAME;          // account page, verification dialog
extern const QString STYLE_LAST_ACCOUNT_PAGE_FRAME;
extern const QString STYLE_UPGRADE_NOTICE_FRAME;
extern const QString STYLE_ROUNDED_BACKGROUND;
extern const QString STYLE_PLAIN_BACKGROUND;
extern const QString STYLE_BACKGROUND_ONLY;
extern const QString STYLE_BORDER_ONLY;

// The login window, its pages, toast and dialogs.
extern const QString STYLE_LOGIN_WINDOW;
extern const QString STYLE_LOGIN_OVERLAY;
extern const QString STYLE_LABEL_COMPANY;
extern const QString STYLE_LOGGING_PAGE_FRAME;
extern const QString STYLE_LOGGING_PAGE_TITLE;
extern const QString STYLE_LOGIN_TIPS_FRAME;
extern const QString STYLE_LOGIN_TIPS_TEXT;
extern const QString STYLE_DOWNLOAD_TITLE;
extern const QString STYLE_DOWNLOAD_CODE;
extern const QString STYLE_DOWNLOAD_TEXT;
extern const QString STYLE_POPUP_TIPS_FRAME;
extern const QString STYLE_POPUP_TIPS_LABEL;
extern const QString STYLE_HELP_CENTER_BUTTON;

// Label styles.
extern const QString STYLE_LABEL_WHITE_18;
extern const QString STYLE_LABEL_WHITE_16;
extern const QString STYLE_LABEL_WHITE_14;
extern const QString STYLE_NO_BORDER;
extern const QString STYLE_LABEL_DIALOG_TITLE;
extern const QString STYLE_LABEL_TIP_TEXT;
extern const QString STYLE_LABEL_ERROR_TEXT;
extern const QString STYLE_LABEL_NOTICE_TEXT;
extern const QString STYLE_LABEL_TITLE_85;
extern const QString STYLE_LABEL_BODY_65;
extern const QString STYLE_LABEL_OUTLINED_65;
extern const QString STYLE_LABEL_TITLE_MEDIUM;
extern const QString STYLE_LABEL_TIP_65;
extern const QString STYLE_LABEL_RED_TIP;
extern const QString STYLE_LABEL_LINK;

// The personal centre: the menu popup, the settings dialog and the user-information
// editor; its small dialogs use the label and background styles above.
extern const QString STYLE_PERSONAL_POPUP;
extern const QString STYLE_PERSONAL_POPUP_BUTTON;
extern const QString STYLE_SETTINGS_FRAME;
extern const QString STYLE_SETTINGS_TITLE;
extern const QString STYLE_SETTINGS_CAPTION;
extern const QString STYLE_SETTINGS_FOLDER_LABEL;
extern const QString STYLE_SETTINGS_COMBOBOX;
extern const QString STYLE_SEPARATOR_LIGHT;
extern const QString STYLE_DIALOG_CLOSE_BUTTON;
extern const QString STYLE_LABEL_TITLE_MEDIUM_LEFT;
extern const QString STYLE_OUTLINED_MEDIUM_BUTTON;
extern const QString STYLE_EDITOR_TITLE;
extern const QString STYLE_EDITOR_TEXT;
extern const QString STYLE_EDITOR_INPUT;           // before the first account record
extern const QString STYLE_EDITOR_INPUT_FILLED;    // once a record filled it
extern const QString STYLE_EDITOR_PHOTO_BUTTON;

// Page buttons of the main window's top bar, normal and selected.
extern const QString STYLE_MENUBAR_LIVE;
extern const QString STYLE_MENUBAR_LIVE_SELECTED;
extern const QString STYLE_MENUBAR_PLAYBACK;
extern const QString STYLE_MENUBAR_PLAYBACK_SELECTED;
extern const QString STYLE_MENUBAR_MESSAGE;
extern const QString STYLE_MENUBAR_MESSAGE_SELECTED;
extern const QString STYLE_MENUBAR_DEVICE;
extern const QString STYLE_MENUBAR_DEVICE_SELECTED;
// The top bar itself, its menu and nickname buttons, and the main window's frame.
extern const QString STYLE_MENUBAR_FRAME;
extern const QString STYLE_MENUBAR_TEXT_BUTTON;
extern const QString STYLE_MAINDLG_FRAME;

// PTZ panel: pad images and speed buttons.
extern const QString STYLE_PTZ_PAD_DEFAULT;
extern const QString STYLE_PTZ_PAD_UP;
extern const QString STYLE_PTZ_PAD_DOWN;
extern const QString STYLE_PTZ_PAD_LEFT;
extern const QString STYLE_PTZ_PAD_RIGHT;
extern const QString STYLE_PTZ_SPEED_HIGH;
extern const QString STYLE_PTZ_SPEED_HIGH_SELECTED;
extern const QString STYLE_PTZ_SPEED_MID;
extern const QString STYLE_PTZ_SPEED_MID_SELECTED;
extern const QString STYLE_PTZ_SPEED_LOW;
extern const QString STYLE_PTZ_SPEED_LOW_SELECTED;
extern const QString STYLE_PTZ_TITLE;
extern const QString STYLE_PTZ_CAPTION;
extern const QString STYLE_PTZ_DIRECTION_BUTTON;   // invisible hot spot over the pad image
extern const QString STYLE_PTZ_RESET_BUTTON;
extern const QString STYLE_PTZ_SPEED_FRAME;

// Live pop-ups: the large banner text, the result dialog's picture and duration.
extern const QString STYLE_BANNER_TEXT_LARGE;
extern const QString STYLE_REMINDER_PHOTO;
extern const QString STYLE_REMINDER_DURATION;

// Playback tool bar: its icon buttons, the source frame, the time, the date button and the
// three kinds of speed-chooser button.
extern const QString STYLE_PLAYBACK_TOOL_BUTTON;
extern const QString STYLE_PLAYBACK_SOURCE_FRAME;
extern const QString STYLE_PLAYBACK_TIME_LABEL;
extern const QString STYLE_PLAYBACK_DATE_BUTTON;
extern const QString STYLE_PLAYBACK_SPEED_TOP;
extern const QString STYLE_PLAYBACK_SPEED_MIDDLE;
extern const QString STYLE_PLAYBACK_SPEED_BOTTOM;
// Live windows: the frame (normal and focused), the state page, the loading strip and the
// recording-duration overlay.
extern const QString STYLE_LIVE_FRAME;
extern const QString STYLE_LIVE_FRAME_FOCUSED;
extern const QString STYLE_LIVE_TIPS_BRAND;
extern const QString STYLE_LIVE_TIPS_TEXT;
extern const QString STYLE_LIVE_LOADING;
extern const QString STYLE_LIVE_LOADING_TEXT;
extern const QString STYLE_LIVE_FLOWBAR;
extern const QString STYLE_LIVE_FLOWBAR_POINT;
extern const QString STYLE_LIVE_FLOWBAR_TIME;

// Network notice.
extern const QString STYLE_NETWORKTIPS_FRAME;
extern const QString STYLE_NETWORKTIPS_TITLE;
extern const QString STYLE_NETWORKTIPS_TEXT;
extern const QString STYLE_NETWORKTIPS_OK_BUTTON;
extern const QString STYLE_NETWORKTIPS_CLOSE_BUTTON;

// Forced-logout notice.
extern const QString STYLE_FORCELOGOUT_FRAME;
extern const QString STYLE_FORCELOGOUT_LINE;

// The playback page, its windows and their tips: the page and window backgrounds, the
// overlay over the video (its frame, texts and button), the tip page that covers a window
// without video, and the no-recording explanation.
extern const QString STYLE_PLAYBACK_PAGE;
extern const QString STYLE_PLAYBACK_SPLIT;
extern const QString STYLE_PLAYBACK_WINDOW;         // grey 1 px frame around the video
extern const QString STYLE_TRANSPARENT_NO_BORDER;
extern const QString STYLE_FLOWTIPS_LOADING;
extern const QString STYLE_FLOWTIPS_FRAME;
extern const QString STYLE_FLOWTIPS_TEXT;
extern const QString STYLE_FLOWTIPS_BUTTON;
extern const QString STYLE_PLAYBACKTIPS_TEXT;
extern const QString STYLE_PLAYBACKTIPS_BUTTON;
extern const QString STYLE_PLAYBACKTIPS_OFFLINE_TITLE;
extern const QString STYLE_PLAYBACKTIPS_OFFLINE_TIME;
extern const QString STYLE_VODEMPTY_FRAME;
extern const QString STYLE_VODEMPTY_TITLE;
extern const QString STYLE_VODEMPTY_LINE;
extern const QString STYLE_VODEMPTY_TEXT;
// The overlay sets the forms' own pictures (":/img/icon/..."), not the brand ones.
extern const QString IMG_FORM_PLAYBACK_REFRESH_TIPS;
extern const QString IMG_FORM_PLAYBACK_RETRY_TIPS;

// ---- brand images (":/imgnavlo/navloicon/...") --------------------------------------
// Login/
extern const QString IMG_LOGIN_WAIT;
extern const QString IMG_LOGIN_APP_DOWNLOAD;
extern const QString IMG_LOGIN_BACKGROUND;
extern const QString IMG_LOGIN_BACKGROUND2;
extern const QString IMG_LOGIN_BACKGROUND3;
extern const QString IMG_LOGIN_BACKGROUND4;
extern const QString IMG_LOGIN_DEFAULT_USER;
extern const QString IMG_LOGIN_ERROR;
extern const QString IMG_LOGIN_EYE;
extern const QString IMG_LOGIN_EYEOFF;
extern const QString IMG_LOGIN_FOLDER_DOWN;
extern const QString IMG_LOGIN_PHONE;
extern const QString IMG_LOGIN_PWD;
extern const QString IMG_LOGIN_REGION;
extern const QString IMG_LOGIN_LOGO;
// mainWindow/
extern const QString IMG_MAIN_DEVICE_EMPTY;
extern const QString IMG_MAIN_DEVICE_NVR_OFF;
extern const QString IMG_MAIN_DEVICE_NVR_ON;
extern const QString IMG_MAIN_DEVICE_OFF;
extern const QString IMG_MAIN_DEVICE_ON;
extern const QString IMG_MAIN_MAX;
extern const QString IMG_MAIN_MAXED;
extern const QString IMG_MAIN_MENUBAR;
extern const QString IMG_MAIN_SEARCH;
// mainWindow/Msg/
extern const QString IMG_MSG_DEVICE;
extern const QString IMG_MSG_EMPTY;
extern const QString IMG_MSG_PIX_ERROR;
extern const QString IMG_MSG_CHECKED;
extern const QString IMG_MSG_UNCHECKED;
extern const QString IMG_MSG_MUTE_ON;
extern const QString IMG_MSG_MUTE_OFF;
extern const QString IMG_MSG_PLAY;
extern const QString IMG_MSG_PAUSE;
// mainWindow/devicemanage/
extern const QString IMG_DEVMANAGE_REBOOT_ENABLE;
extern const QString IMG_DEVMANAGE_REBOOT_DISABLE;
extern const QString IMG_DEVMANAGE_IPC_ONLINE;
extern const QString IMG_DEVMANAGE_IPC_OFFLINE;
extern const QString IMG_DEVMANAGE_NVR_ONLINE;
extern const QString IMG_DEVMANAGE_NVR_OFFLINE;
// mainWindow/play/
extern const QString IMG_PLAY_DSP1;
extern const QString IMG_PLAY_DSP1_SELECTED;
extern const QString IMG_PLAY_DSP4;
extern const QString IMG_PLAY_DSP4_SELECTED;
extern const QString IMG_PLAY_DSP6;
extern const QString IMG_PLAY_DSP6_SELECTED;
extern const QString IMG_PLAY_DSP8;
extern const QString IMG_PLAY_DSP8_SELECTED;
extern const QString IMG_PLAY_DSP9;
extern const QString IMG_PLAY_DSP9_SELECTED;
extern const QString IMG_PLAY_DSP13;
extern const QString IMG_PLAY_DSP13_SELECTED;
extern const QString IMG_PLAY_DSP16;
extern const QString IMG_PLAY_DSP16_SELECTED;
extern const QString IMG_PLAY_DSP25;
extern const QString IMG_PLAY_DSP25_SELECTED;
extern const QString IMG_PLAY_HQ;
extern const QString IMG_PLAY_SQ;
extern const QString IMG_PLAY_PTZ;
extern const QString IMG_PLAY_PTZ_SELECTED;
extern const QString IMG_PLAY_PHOTO;
extern const QString IMG_PLAY_PHOTO_FAIL;
extern const QString IMG_PLAY_RECORD;
extern const QString IMG_PLAY_RECORD_FAIL;
extern const QString IMG_PLAY_RECORDING;
extern const QString IMG_PLAY_ALARM;
extern const QString IMG_PLAY_ALARMING;
extern const QString IMG_PLAY_EYE;
extern const QString IMG_PLAY_EYEOFF;
extern const QString IMG_PLAY_FULLSCREEN;
extern const QString IMG_PLAY_FULLSCREENING;
extern const QString IMG_PLAY_MICROPHONE;
extern const QString IMG_PLAY_MICROPHONE_ON;
extern const QString IMG_PLAY_SHUT;
extern const QString IMG_PLAY_SOUND;
extern const QString IMG_PLAY_SOUNDOFF;
// mainWindow/playback/
extern const QString IMG_PLAYBACK_1X;
extern const QString IMG_PLAYBACK_2X;
extern const QString IMG_PLAYBACK_4X;
extern const QString IMG_PLAYBACK_8X;
extern const QString IMG_PLAYBACK_16X;
extern const QString IMG_PLAYBACK_X2;
extern const QString IMG_PLAYBACK_X4;
extern const QString IMG_PLAYBACK_X8;
extern const QString IMG_PLAYBACK_CLOUD;
extern const QString IMG_PLAYBACK_CLOUD1;
extern const QString IMG_PLAYBACK_SD;
extern const QString IMG_PLAYBACK_SD1;
extern const QString IMG_PLAYBACK_CONTINUE;
extern const QString IMG_PLAYBACK_PAUSE;
extern const QString IMG_PLAYBACK_INCREASE;
extern const QString IMG_PLAYBACK_DECREASE;
extern const QString IMG_PLAYBACK_REFRESH_VOD;
extern const QString IMG_PLAYBACK_REFRESH_TIPS;
extern const QString IMG_PLAYBACK_RETRY_TIPS;
// mainWindow/playback/disable/
extern const QString IMG_DISABLE_1X;
extern const QString IMG_DISABLE_2X;
extern const QString IMG_DISABLE_4X;
extern const QString IMG_DISABLE_8X;
extern const QString IMG_DISABLE_16X;
extern const QString IMG_DISABLE_X2;
extern const QString IMG_DISABLE_X4;
extern const QString IMG_DISABLE_X8;
extern const QString IMG_DISABLE_HQ;
extern const QString IMG_DISABLE_SQ;
extern const QString IMG_DISABLE_PTZ;
extern const QString IMG_DISABLE_RECORD;
extern const QString IMG_DISABLE_REFRESH_VOD;
extern const QString IMG_DISABLE_ALARM;
extern const QString IMG_DISABLE_CLOSE;
extern const QString IMG_DISABLE_CONTINUE;
extern const QString IMG_DISABLE_DECREASE;
extern const QString IMG_DISABLE_INCREASE;
extern const QString IMG_DISABLE_EYE;
extern const QString IMG_DISABLE_INTERCOM;
extern const QString IMG_DISABLE_PHOTO;
extern const QString IMG_DISABLE_SOUNDOFF;

// ---- data and translation resources -------------------------------------------------
// These four, the two versions and the two language codes below are the plain texts of
// SharedTexts.h as QString; the translation names carry ".qm" twice (see there).
extern const QString AREA_PHONE_CODE_FILE;    // ":/area/Country/area_phone_code.json"
extern const QString AREA_REGION_FILE;        // ":/area/Country/Region.json"
extern const QString TRANSLATION_ZH_CN_FILE;  // ":/trans/translate/Navlo_zh_CN.qm.qm"
extern const QString TRANSLATION_EN_US_FILE;  // ":/trans/translate/Navlo_en_US.qm.qm"

// ---- texts and codes ----------------------------------------------------------------
extern const QString SOFTWARE_VERSION;        // "1.0.1"
extern const QString PROTOCOL_VERSION;        // "1.0.0", the "pcv" header
extern const QString BUILD_LABEL;             // "(" + start date as yyMMdd + "01" + ")"
extern const QString LANGUAGE_ZH_CN;          // "zh-CN", LanguageStyle 0
extern const QString LANGUAGE_EN_US;          // "en-US", LanguageStyle 1
extern const QString BRAND_NAME;              // "Navlo"
// For QRegularExpression and its validator (anchored with \A and \z).
extern const QString LOGIN_INPUT_PATTERN;     // letters, digits and 31 marks; no space
extern const QString NICKNAME_PATTERN;        // the same plus CJK U+4E00..U+9FA5
extern const QString AGREEMENT_PATH;          // "/security/#/agreement"
extern const QString POLICY_PATH;             // "/security/#/policy"

// The build label for a start at the given local time; BUILD_LABEL is this for the
// moment the constants were created.
QString makeBuildLabel(const QDateTime& started);

// The account-server base address ("https://host", no trailing "/") of a service region
// code ("cn", "eu", "na", "sa", "test", "utest"); any other code gives the "cn" address.
// A deployment value (account_server.regions.<code>), so it is read, not compiled in.
QString serverDomain(const QString& sRegion);

// The Chinese-language customer-service chat address of the deployment (query ending in
// "u=" for the caller to append the user id); empty when the installation has none.
QString customerServiceChatAddress();

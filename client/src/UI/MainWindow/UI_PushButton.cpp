/*
 * Turns a style number into an icon, an optional disabled icon and an icon size. setButtonStyle
 * stores the number, looks up its row and passes the files on to setIconFiles, which builds the
 * icon. The lookup holds only pointers to the shared path constants, so no strings are copied
 * until the icon is made.
 */
#include "UI/MainWindow/UI_PushButton.h"

#include <QIcon>
#include <QPixmap>

#include "Common/SharedConstants.h"

namespace {

// One lookup result. The pointers refer to strings owned elsewhere; a null disabled pointer means
// the style has no disabled picture of its own. The row is filled only when styleRow returns true,
// so normal must not be dereferenced otherwise.
struct StyleRow {
    const QString* normal = nullptr;
    const QString* disabled = nullptr;
    QSize size;
};

// Icon sizes in pixels, shared by the rows below; the buttons' own sizes are not touched.
const QSize kTool(32, 32);
const QSize kWindowButton(16, 16);
const QSize kSource(52, 32);
const QSize kSpeed(45, 32);
const QSize kCheck(15, 15);

// Looked up on demand rather than kept in a table object, so nothing here depends on
// the order in which the constants of other files are created.
bool styleRow(int nStyle, StyleRow* row)
{
    // Keeps the address of the normal string, so every argument must be an object that outlives
    // the row; a temporary would leave a dangling pointer. It returns true so that each case can
    // fill the row and report success in one statement.
    auto set = [row](const QString& normal, const QString* disabled, QSize size) {
        row->normal = &normal;
        row->disabled = disabled;
        row->size = size;
        return true;
    };
    // The numbers are a contract with the callers, who read them back through buttonStyle, so an
    // existing number must keep its meaning and a new style needs an unused one.
    switch (nStyle) {
    case 1: return set(IMG_PLAY_SHUT, &IMG_DISABLE_CLOSE, kTool);
    case 2: return set(IMG_MAIN_MAX, nullptr, kWindowButton);
    case 3: return set(IMG_MAIN_MAXED, nullptr, kWindowButton);
    case 4: return set(IMG_PLAY_FULLSCREEN, nullptr, kTool);
    case 5: return set(IMG_PLAY_PHOTO, &IMG_DISABLE_PHOTO, kTool);
    case 6: return set(IMG_PLAY_FULLSCREENING, nullptr, kTool);
    case 7: return set(IMG_PLAY_RECORD, &IMG_DISABLE_RECORD, kTool);
    // Rows for two states of one button often share a disabled picture: 7 and 8 differ when
    // enabled and look alike when disabled.
    case 8: return set(IMG_PLAY_RECORDING, &IMG_DISABLE_RECORD, kTool);
    case 9: return set(IMG_PLAY_MICROPHONE, &IMG_DISABLE_INTERCOM, kTool);
    case 10: return set(IMG_PLAY_MICROPHONE_ON, &IMG_DISABLE_INTERCOM, kTool);
    case 11: return set(IMG_PLAY_SOUND, &IMG_DISABLE_SOUNDOFF, kTool);
    case 12: return set(IMG_PLAY_SOUNDOFF, &IMG_DISABLE_SOUNDOFF, kTool);
    case 13: return set(IMG_PLAY_PTZ, &IMG_DISABLE_PTZ, kTool);
    case 14: return set(IMG_PLAY_PTZ_SELECTED, &IMG_DISABLE_PTZ, kTool);
    case 15: return set(IMG_PLAY_EYE, &IMG_DISABLE_EYE, kTool);
    case 16: return set(IMG_PLAY_EYEOFF, &IMG_DISABLE_EYE, kTool);
    case 17: return set(IMG_PLAY_ALARM, &IMG_DISABLE_ALARM, kTool);
    case 18: return set(IMG_PLAY_ALARMING, &IMG_DISABLE_ALARM, kTool);
    case 19: return set(IMG_PLAY_SQ, &IMG_DISABLE_SQ, kTool);
    case 20: return set(IMG_PLAY_HQ, &IMG_DISABLE_HQ, kTool);
    case 21: return set(IMG_PLAY_DSP1, nullptr, kTool);
    case 22: return set(IMG_PLAY_DSP1_SELECTED, nullptr, kTool);
    case 23: return set(IMG_PLAY_DSP4, nullptr, kTool);
    case 24: return set(IMG_PLAY_DSP4_SELECTED, nullptr, kTool);
    case 25: return set(IMG_PLAY_DSP6, nullptr, kTool);
    case 26: return set(IMG_PLAY_DSP6_SELECTED, nullptr, kTool);
    case 27: return set(IMG_PLAY_DSP8, nullptr, kTool);
    case 28: return set(IMG_PLAY_DSP8_SELECTED, nullptr, kTool);
    case 29: return set(IMG_PLAY_DSP9, nullptr, kTool);
    case 30: return set(IMG_PLAY_DSP9_SELECTED, nullptr, kTool);
    case 31: return set(IMG_PLAY_DSP13, nullptr, kTool);
    case 32: return set(IMG_PLAY_DSP13_SELECTED, nullptr, kTool);
    case 33: return set(IMG_PLAY_DSP16, nullptr, kTool);
    case 34: return set(IMG_PLAY_DSP16_SELECTED, nullptr, kTool);
    case 35: return set(IMG_PLAY_DSP25, nullptr, kTool);
    case 36: return set(IMG_PLAY_DSP25_SELECTED, nullptr, kTool);
    case 45: return set(IMG_PLAYBACK_PAUSE, &IMG_DISABLE_CONTINUE, kTool);
    case 46: return set(IMG_PLAYBACK_CONTINUE, &IMG_DISABLE_CONTINUE, kTool);
    case 47: return set(IMG_PLAYBACK_SD, nullptr, kSource);
    case 48: return set(IMG_PLAYBACK_SD1, nullptr, kSource);
    case 49: return set(IMG_PLAYBACK_CLOUD, nullptr, kSource);
    case 50: return set(IMG_PLAYBACK_CLOUD1, nullptr, kSource);
    case 51: return set(IMG_PLAYBACK_1X, &IMG_DISABLE_1X, kSpeed);
    case 52: return set(IMG_PLAYBACK_2X, &IMG_DISABLE_2X, kSpeed);
    case 53: return set(IMG_PLAYBACK_4X, &IMG_DISABLE_4X, kSpeed);
    case 54: return set(IMG_PLAYBACK_8X, &IMG_DISABLE_8X, kSpeed);
    case 55: return set(IMG_PLAYBACK_16X, &IMG_DISABLE_16X, kSpeed);
    case 56: return set(IMG_PLAYBACK_X2, &IMG_DISABLE_X2, kSpeed);
    case 57: return set(IMG_PLAYBACK_X4, &IMG_DISABLE_X4, kSpeed);
    case 58: return set(IMG_PLAYBACK_X8, &IMG_DISABLE_X8, kSpeed);
    case 59: return set(IMG_PLAYBACK_INCREASE, &IMG_DISABLE_INCREASE, kTool);
    case 60: return set(IMG_PLAYBACK_DECREASE, &IMG_DISABLE_DECREASE, kTool);
    case 61: return set(IMG_PLAYBACK_REFRESH_VOD, &IMG_DISABLE_REFRESH_VOD, kTool);
    case 64: return set(IMG_MSG_CHECKED, nullptr, kCheck);
    case 65: return set(IMG_MSG_UNCHECKED, nullptr, kCheck);
    case 66: return set(IMG_MSG_MUTE_ON, nullptr, kTool);
    case 67: return set(IMG_MSG_MUTE_OFF, nullptr, kTool);
    case 68: return set(IMG_MSG_PLAY, nullptr, kTool);
    case 69: return set(IMG_MSG_PAUSE, nullptr, kTool);
    case 70: return set(IMG_DEVMANAGE_REBOOT_ENABLE, &IMG_DEVMANAGE_REBOOT_DISABLE, kTool);
    // Leaves the row untouched; the caller takes false as "keep the present icon".
    default: return false;
    }
}

}  // namespace

// Only stores the number. A button constructed with style 5 reports 5 but has no icon until
// setButtonStyle is called.
UI_PushButton::UI_PushButton(QWidget* parent, int nStyle) : QPushButton(parent), m_nStyle(nStyle) {}

UI_PushButton::~UI_PushButton() = default;

void UI_PushButton::setButtonStyle(int nStyle)
{
    // Stored before the lookup, so a number without a row, such as 40, is still read back while
    // the icon stays as it was.
    m_nStyle = nStyle;
    StyleRow row;
    if (!styleRow(nStyle, &row))
        return;
    // Style 2 has no disabled file, so an empty string goes on and the icon gets one pixmap at 16
    // x 16; style 5 passes both files at 32 x 32.
    setIconFiles(*row.normal, row.disabled ? *row.disabled : QString(), row.size);
}

int UI_PushButton::buttonStyle() const
{
    return m_nStyle;
}

void UI_PushButton::setIconFiles(const QString& sNormalFile, const QString& sDisabledFile, const QSize& size)
{
    // Pixmaps loaded from files come through Qt's pixmap cache: a page of tiles makes
    // fifteen check buttons at a time, and adding a file to an icon decodes it every time.
    QIcon icon;
    icon.addPixmap(QPixmap(sNormalFile), QIcon::Normal, QIcon::Off);
    if (!sDisabledFile.isEmpty())
        icon.addPixmap(QPixmap(sDisabledFile), QIcon::Disabled, QIcon::Off);
    // The new icon replaces the old one whole, so a disabled picture from the previous style
    // cannot linger when the new style has none.
    setIcon(icon);
    setIconSize(size);
}
